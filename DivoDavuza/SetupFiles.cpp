// Loading and saving setup files (drum kits, *.tsq): the form QUAV without a pattern, with split volumes in
// setup-file units. Runs on the editor's thread (or the host's); the loader raises the loading flag.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/EnginePaths.h"
#include "DivoDavuza/ProjectRiff.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

void ShowLoadError() {
    MessageBoxA(nullptr, "Error while loading file !", "DivoDavuza", MB_OK);
}

} // namespace

int DivoDavuza::LoadSetupFile(const char* path) {
    const std::lock_guard loader(loaderMutex);
    // The path is kept as the setup path: one that does not fit is refused like a file that cannot be opened.
    const std::string target = path != nullptr ? path : "";
    HMMIO stream = target.size() < MAX_PATH ? mmioOpenA(target.c_str(), nullptr, MMIO_READ) : nullptr;
    if (stream == nullptr) {
        ShowLoadError();
        return 0;
    }
    // A file that is not a whole sound form changes nothing.
    if (const MMRESULT code = CheckProjectForm(stream); code != MMSYSERR_NOERROR) {
        mmioClose(stream, 0);
        return ShowMmioError(code);
    }
    SilenceForLoad();
    const SetupInfo before = setup->info;
    ResetSplits();
    ReadProjectForm(*this, stream, FormReading::SetupFile);
    mmioClose(stream, 0);

    // Every split stored with a wave had its volume stored in file units, also when its wave is not found
    // now.
    bool storedWithWave[kMaxSplits] = {};
    for (int i = 0; i < GetSplitCount(); ++i) {
        storedWithWave[i] = setup->splits[i].waveState == WAVE_STATE_LOADED;
        if (storedWithWave[i])
            LoadSplitWave(i);
    }
    const bool tracksSaved = (setup->splits[0].setupFlags & SETUP_FLAG_TRACKS_SAVED) != 0;
    for (int i = 0; i < GetSplitCount(); ++i) {
        Split& split = setup->splits[i];
        if (storedWithWave[i]) {
            const std::int64_t volume = FromSetupFileVolume(split.volume);
            split.volume = static_cast<LONG>(std::clamp<std::int64_t>(volume, 0, kSplitVolumeUnity));
        }
        if (split.waveState != WAVE_STATE_LOADED)
            continue;
        if (!tracksSaved)
            split.mixerTrack = i % 16;
        if (modeFlags & ENGINE_MODE_DRUMS) {
            split.rootKey = static_cast<LONG>(i) + 36; // the split's own number (a stored one is not trusted)
            split.keyLow = split.rootKey;
            split.keyHigh = split.rootKey;
        }
    }
    RepairSplitsAfterRead(*this);

    platform::CopyPath(setup->setupPath, sizeof setup->setupPath, target);
    platform::CopyPath(setup->setupName, sizeof setup->setupName, GetPathFileName(target.c_str()));
    setup->info.loopLength = before.loopLength;
    setup->info.swing = before.swing;
    setup->info.modified = 0;
    ++setupLoads;
    loading = 0;
    return 1;
}

int DivoDavuza::SaveSetupFile(const char* path) {
    // A copy: the caller may pass the setup path itself.
    const std::string target = path != nullptr ? path : "";
    if (target.empty() || target.size() >= MAX_PATH) {
        ShowMmioError(MMIOERR_CANNOTOPEN);
        return 0;
    }
    if (!WriteSetupFile(target.c_str()))
        return 0;
    const std::lock_guard loader(loaderMutex); // the setup is named anew
    if (GetSplitCount() > 0)
        setup->splits[0].setupFlags |= SETUP_FLAG_TRACKS_SAVED;
    platform::CopyPath(setup->setupPath, sizeof setup->setupPath, target);
    platform::CopyPath(setup->setupName, sizeof setup->setupName, GetPathFileName(target.c_str()));
    return 1;
}
