// A file dropped on a split row of the editor: a wave goes into the split, a MIDI file becomes the pattern.
// Runs on the editor's thread with the loading flag up.
#include <string>
#include <string_view>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/paths.h"

namespace {

constexpr int kDropWaveFlagsDrums = 20; // LoadWaveIntoSplit: load, as a one-shot without release
constexpr int kDropWaveFlags = 4;       // load only (a mode this system does not use)
// The MIDI import of a drop: four bars of keys 36 to 52 on MIDI channel 10.
constexpr DWORD kDropPatternTicks = 6144;
constexpr DWORD kDropPatternChannel = 9;
constexpr int kDropKeyLow = 36;
constexpr int kDropKeyHigh = 52;

} // namespace

void DivoDavuza::LoadDroppedFile(int index, const char* path) {
    const std::lock_guard loader(loaderMutex);
    {
        LockScope lock(*this);
        loading = 1;
    }
    const std::string file = path != nullptr ? path : "";
    const std::string_view extension = platform::ExtensionOf(file);
    if (platform::StartsWithNoCase(extension, ".wav")) {
        if (setup != nullptr && index >= 0 && index < GetSplitCount()) {
            Split& split = setup->splits[index];
            {
                LockScope lock(*this);
                if (mixer)
                    mixer->ReleaseSplitVoices(&split, 1);
            }
            const int flags = (modeFlags & ENGINE_MODE_DRUMS) ? kDropWaveFlagsDrums : kDropWaveFlags;
            // A file that cannot be loaded leaves the split as it was.
            if (LoadWaveIntoSplit(&split, flags, file.c_str()) != 0) {
                {
                    // A note-off during the drop reads these of the split's earlier notes.
                    LockScope lock(*this);
                    if (split.inUse == 0)
                        split.inUse = 1;
                    split.waveState = WAVE_STATE_LOADED;
                }
                platform::CopyPath(
                    waveFolder, sizeof waveFolder,
                    platform::FieldText(split.wavePath, static_cast<std::size_t>(split.fileNameOffset)));
            }
        }
    } else if (platform::StartsWithNoCase(extension, ".mid")) {
        ImportMidiPattern(file.c_str(), kDropPatternTicks, kDropPatternChannel, kDropKeyLow, kDropKeyHigh);
    }
    loading = 0;
}
