// Writing the form QUAV: an instance state at the position of the host's stream, or a setup file. The stored
// records are copied, after any load in progress, under the engine lock (then the sequencer lock) and written
// with no lock held; runs on the host's thread (save request) or the editor's.
#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/ProjectRiff.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/kernel.h"

namespace {

enum class VolumeUnits { Split, SetupFile };

// The bytes of one LIST STUP, taken at one moment.
struct SetupListImage {
    std::vector<std::array<BYTE, kSplitImageSize>> splits;
    std::vector<std::array<BYTE, kMixTrackImageSize>> tracks;
    bool withEvents = false;
    std::vector<BYTE> events;
    std::array<BYTE, kSetupInfoImageSize> info{};
};

// A setup file stores what SaveSetupFile promises: volumes of splits with a wave in file units, a mixer track
// for every split, and split 0 marked as carrying the track assignment. The live split stays untouched.
void ToSetupFileRecord(Split& split, int index) {
    if (split.waveState == WAVE_STATE_LOADED)
        split.volume = ToSetupFileVolume(split.volume);
    if (split.mixerTrack < 0)
        split.mixerTrack = index;
    if (index == 0)
        split.setupFlags |= SETUP_FLAG_TRACKS_SAVED;
}

SetupListImage CopySetupList(DivoDavuza& engine, bool withEvents, VolumeUnits units) {
    // A load in progress finishes first: its splits may still hold file units or half a kit.
    const std::lock_guard loader(engine.loaderMutex);
    const SetupState& setup = *engine.setup;
    const DWORD trackCount = engine.mixer ? engine.mixer->GetTrackCount() : 0;
    SetupListImage image;
    image.splits.resize(static_cast<std::size_t>(engine.GetSplitCount()));
    image.tracks.resize(trackCount);
    image.withEvents = withEvents;
    if (withEvents)
        image.events.reserve(kEventBufferBytes);

    DivoDavuza::LockScope lock(engine);
    for (std::size_t i = 0; i < image.splits.size(); ++i) {
        Split split = setup.splits[i];
        if (units == VolumeUnits::SetupFile)
            ToSetupFileRecord(split, static_cast<int>(i));
        EncodeSplit(split, image.splits[i]);
    }
    for (DWORD j = 0; j < trackCount; ++j)
        EncodeMixTrack(engine.mixer->GetTrack(j), image.tracks[j]);
    EncodeSetupInfo(setup.info, image.info);
    if (withEvents) {
        const PatternSequencer& sequencer = setup.sequencer;
        WaitForSingleObject(sequencer.lock, INFINITE);
        const DWORD count = sequencer.events ? std::min(sequencer.count, kMaxPatternEvents) : 0;
        image.events.resize(std::size_t{count} * kPatternEventBytes);
        for (DWORD k = 0; k < count; ++k)
            EncodePatternEvent(sequencer.events[k],
                               image.events.data() + std::size_t{k} * kPatternEventBytes);
        ReleaseMutex(sequencer.lock);
    }
    return image;
}

// One chunk with its size preset: 1, or 0 after a failed creation (its box shown), write or ascend.
int WriteDataChunk(HMMIO stream, FOURCC id, const BYTE* data, std::size_t size) {
    MMCKINFO chunk{};
    chunk.ckid = id;
    chunk.cksize = static_cast<DWORD>(size);
    if (const MMRESULT code = mmioCreateChunk(stream, &chunk, 0); code != MMSYSERR_NOERROR)
        return ShowMmioError(code);
    if (size > 0 && WriteChunkData(stream, data, static_cast<LONG>(size)) != static_cast<LONG>(size))
        return 0;
    return AscendChunk(stream, &chunk) == MMSYSERR_NOERROR ? 1 : 0;
}

int WriteSetupListImage(HMMIO stream, const SetupListImage& image) {
    MMCKINFO list{};
    list.fccType = kListSetup;
    if (const MMRESULT code = mmioCreateChunk(stream, &list, MMIO_CREATELIST); code != MMSYSERR_NOERROR)
        return ShowMmioError(code);
    for (const auto& split : image.splits) {
        if (!WriteDataChunk(stream, kChunkSplit, split.data(), kSplitChunkSize) ||
            !WriteDataChunk(stream, kChunkWaveInfo, split.data() + kWaveInfoOffset, kWaveInfoSize))
            return 0;
    }
    for (const auto& track : image.tracks)
        if (!WriteDataChunk(stream, kChunkTrack, track.data(), track.size()))
            return 0;
    if (image.withEvents && !WriteDataChunk(stream, kChunkEvents, image.events.data(), image.events.size()))
        return 0;
    if (!WriteDataChunk(stream, kChunkSetupInfo, image.info.data(), image.info.size()))
        return 0;
    return AscendChunk(stream, &list) == MMSYSERR_NOERROR ? 1 : 0;
}

int WriteProjectForm(HMMIO stream, const SetupListImage& image) {
    MMCKINFO form{};
    form.fccType = kFormQuav;
    if (const MMRESULT code = mmioCreateChunk(stream, &form, MMIO_CREATERIFF); code != MMSYSERR_NOERROR)
        return ShowMmioError(code);
    // The word readers ignore held a stream handle once: a pointer value, stored as 0.
    const std::array<BYTE, kProjectChunkSize> project{};
    if (!WriteDataChunk(stream, kChunkProject, project.data(), project.size()) ||
        !WriteSetupListImage(stream, image))
        return 0;
    return AscendChunk(stream, &form) == MMSYSERR_NOERROR ? 1 : 0;
}

} // namespace

int DivoDavuza::WriteProjectRiff(MmioStream* stream, int withEvents) {
    return WriteProjectForm(stream, CopySetupList(*this, withEvents != 0, VolumeUnits::Split));
}

int DivoDavuza::WriteSetupList(MmioStream* stream, int withEvents) {
    return WriteSetupListImage(stream, CopySetupList(*this, withEvents != 0, VolumeUnits::Split));
}

// The kit is written beside its place and takes it only once whole: a save that fails on the way leaves no
// part of a file in the setups folder, and a kit saved over keeps what it held.
int DivoDavuza::WriteSetupFile(const char* path) {
    const std::string target = path;
    const std::string aside = target + ".saving";
    MMIOINFO info{};
    HMMIO stream = mmioOpenA(aside.c_str(), &info, MMIO_CREATE | MMIO_READWRITE);
    if (stream == nullptr) {
        ShowMmioError(info.wErrorRet != 0 ? info.wErrorRet : MMIOERR_CANNOTOPEN);
        return 0;
    }
    int written = WriteProjectForm(stream, CopySetupList(*this, false, VolumeUnits::SetupFile));
    if (mmioClose(stream, 0) != MMSYSERR_NOERROR)
        written = 0;
    if (written && std::rename(aside.c_str(), target.c_str()) != 0)
        written = ShowMmioError(MMIOERR_CANNOTWRITE);
    if (!written)
        std::remove(aside.c_str());
    return written;
}
