// Loading a split's wave: again from its stored path, looking for a file that moved (the content folder, then
// the folders below the plug-in), and a new wave file into a split. Runs on the loader's thread while the
// loading flag keeps renders silent, or at open.
#include <algorithm>
#include <string>
#include <string_view>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/EnginePaths.h"
#include "DivoDavuza/FileFinder.h"
#include "DivoDavuza/VoiceMixer.h"
#include "DivoDavuza/WaveReader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

constexpr char kNoWaveFile[] = "no wavefile";
constexpr std::string_view kContentFolderName = "Tamboro";
constexpr int kLoadAllowed = 4 | 8; // LoadWaveIntoSplit flags: without one of these bits nothing is loaded
constexpr int kLoadOneShot = 16;    // the wave plays once, whole, and a note-off does not cut it

// The reader's answers that mean the file is not where the path says.
bool IsNotFound(DWORD code) {
    return code == WAVE_ERR_CANNOTOPEN || code == MMIOERR_FILENOTFOUND || code == MMIOERR_CANNOTOPEN;
}

std::string WithSlashes(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// Loads a stored path (either separator, perhaps a drive letter) into the split's wave fields; on failure
// they keep their values.
DWORD LoadStoredWave(Split& split, std::string_view storedPath) {
    const std::string native = platform::ToNativePath(storedPath);
    return LoadWaveWithLoop(native.c_str(), &split.waveSize, &split.waveFormat, &split.waveData,
                            &split.loopStart, &split.waveFlags, WAVE_LOAD_STEREO_44100);
}

// Where a wave stored below a folder whose name ends in "Tamboro" is now: the content folder followed by the
// part of the stored path after that folder. Empty when there is no such folder or the path would not fit.
std::string PathBelowContentFolder(std::string_view stored, std::string_view contentFolder) {
    std::size_t end = platform::FileNameOffset(stored);
    while (end > 0) {
        const std::string_view folder = stored.substr(0, end - 1); // without its separator
        if (folder.size() < 4)
            break;
        if (platform::EndsWithNoCase(folder, kContentFolderName)) {
            std::string moved = platform::JoinPath(contentFolder, WithSlashes(stored.substr(end)));
            return moved.size() < MAX_PATH ? moved : std::string();
        }
        end = platform::FileNameOffset(folder);
    }
    return {};
}

} // namespace

void DivoDavuza::LoadSplitWave(int index) {
    if (setup == nullptr || index < 0 || index >= GetSplitCount())
        return;
    Split& split = setup->splits[index];
    // The pointers may be another instance's (a copy being opened) or stale from a file: never freed here.
    split.waveData = nullptr;
    split.waveFormat = nullptr;
    split.waveSize = 0;
    std::string path(platform::FieldText(split.wavePath, MAX_PATH));
    int stage = 0;
    for (;;) {
        const DWORD code = LoadStoredWave(split, path);
        if (code == WAVE_ERR_NONE) {
            if (stage > 0) {
                platform::CopyPath(split.wavePath, MAX_PATH, path);
                platform::CopyPath(waveFolder, sizeof waveFolder, GetPathFolder(path.c_str()));
            }
            split.waveRate = split.waveFormat->nSamplesPerSec;
            split.voiceFlags &= ~VOICE_FLAG_NOTE;
            return;
        }
        if (!IsNotFound(code))
            break;
        if (stage == 0) {
            stage = 1;
            if (std::string moved =
                    PathBelowContentFolder(path, platform::FieldText(contentFolder, MAX_PATH));
                !moved.empty()) {
                path = std::move(moved);
                platform::CopyPath(split.wavePath, MAX_PATH, path);
                split.fileNameOffset = GetFileNameOffset(split.wavePath);
                continue;
            }
        }
        if (stage == 1) {
            stage = 2;
            FileFinder finder(split.wavePath, &split.fileNameOffset, waveFolder);
            if (finder.Find(GetPathFolder(modulePath).c_str()) != 0) {
                path = finder.GetPath();
                platform::CopyPath(split.wavePath, MAX_PATH, path);
                split.fileNameOffset = finder.GetNameOffset();
                continue;
            }
        }
        // Found nowhere: the split is given up.
        ResetSplitKeys(&split);
        CopyBoundedText(split.wavePath, kNoWaveFile);
        split.fileNameOffset = 0;
        CopyBoundedText(split.name, GetPathTitle(kNoWaveFile).c_str());
        break;
    }
    if (split.unloadOnFailure)
        UnloadSplitWave(&split);
}

int DivoDavuza::LoadWaveIntoSplit(Split* split, int flags, const char* path) {
    if (split == nullptr || (flags & kLoadAllowed) == 0)
        return 0;
    const std::string file = path != nullptr ? path : "";
    if (!IsPcmWaveFile(file.c_str())) {
        MessageBoxA(
            nullptr,
            "The selected Wave file is not a PCM encoded file and cannot be opened by this application.",
            "DivoDavuza", MB_OK);
        return 0;
    }
    // The new wave is read beside the old one, which stays until the new one is whole.
    const bool oneShot = (flags & kLoadOneShot) != 0;
    DWORD size = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    DWORD loopStart = 0;
    DWORD waveFlags = oneShot ? WAVE_FLAG_ONE_SHOT : split->waveFlags;
    const DWORD code = file.size() < MAX_PATH
                           ? LoadWaveWithLoop(file.c_str(), &size, &format, &data, &loopStart, &waveFlags,
                                              WAVE_LOAD_STEREO_44100)
                           : WAVE_ERR_CANNOTOPEN;
    if (code != WAVE_ERR_NONE) {
        MessageBoxA(nullptr, "Unknown waveformat or file to large for memory!", "DivoDavuza", MB_OK);
        if (split->unloadOnFailure) {
            LockScope lock(*this);
            if (mixer)
                mixer->ReleaseSplitVoices(split, 1);
            UnloadSplitWave(split);
        }
        return 0;
    }

    LockScope lock(*this);
    if (mixer)
        mixer->ReleaseSplitVoices(split, 1);
    UnloadSplitWave(split);
    split->waveData = data;
    split->waveFormat = format;
    split->waveSize = size;
    split->loopStart = loopStart;
    split->waveFlags = waveFlags;
    if (oneShot)
        split->releaseTime = 0;
    platform::CopyPath(split->wavePath, MAX_PATH, file);
    CopyBoundedText(split->name, GetPathTitle(file.c_str()).c_str());
    split->voiceFlags &= ~VOICE_FLAG_NOTE;
    split->fileNameOffset = GetFileNameOffset(split->wavePath);
    split->waveRate = format->nSamplesPerSec;
    if (split->pan == 0)
        split->pan = kSplitPanCentre;
    return 1;
}
