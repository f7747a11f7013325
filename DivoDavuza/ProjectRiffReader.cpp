// Reading the form QUAV: the chunks of a LIST STUP over the setup, the walk over the form's setup lists, the
// form check that runs before anything is changed, and the instance-state reader. Runs on the host's thread
// (load request) or the editor's, with the loading flag up while the setup changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/EnginePaths.h"
#include "DivoDavuza/ProjectRiff.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/kernel.h"

namespace {

// Reads min(chunk size, limit) bytes of the current chunk into bytes, which ends up holding what was read;
// false on a short read.
bool ReadChunkBytes(HMMIO stream, const MMCKINFO& chunk, std::size_t limit, std::vector<BYTE>& bytes) {
    const std::size_t wanted = std::min<std::size_t>(chunk.cksize, limit);
    bytes.resize(wanted);
    if (wanted == 0)
        return true;
    const LONG read = mmioRead(stream, bytes.data(), static_cast<LONG>(wanted));
    bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return bytes.size() == wanted;
}

void ReadEvents(PatternSequencer& sequencer, const std::vector<BYTE>& bytes) {
    WaitForSingleObject(sequencer.lock, INFINITE);
    if (sequencer.events != nullptr) {
        const std::size_t count = bytes.size() / kPatternEventBytes;
        for (std::size_t k = 0; k < count; ++k)
            sequencer.events[k] = DecodePatternEvent(bytes.data() + k * kPatternEventBytes);
        sequencer.count = static_cast<DWORD>(count);
        sequencer.index = 0;
        sequencer.current = sequencer.events;
    }
    ReleaseMutex(sequencer.lock);
}

bool IsList(const MMCKINFO& chunk, FOURCC type) {
    return chunk.ckid == FOURCC_LIST && chunk.fccType == type;
}

// Every child of parent must lie within it (lists of setups are looked into as the readers do).
MMRESULT CheckChildren(HMMIO stream, const MMCKINFO& parent, int depth) {
    MMCKINFO child{};
    MMRESULT code;
    while ((code = mmioDescend(stream, &child, &parent, 0)) == MMSYSERR_NOERROR) {
        if (depth < 2 && (IsList(child, kListSetup) || (depth == 0 && IsList(child, kListSetupBank)))) {
            if (const MMRESULT inner = CheckChildren(stream, child, depth + 1); inner != MMSYSERR_NOERROR)
                return inner;
        }
        if (const MMRESULT ascended = mmioAscend(stream, &child, 0); ascended != MMSYSERR_NOERROR)
            return ascended;
    }
    return code == MMIOERR_CHUNKNOTFOUND ? MMSYSERR_NOERROR : code;
}

// The tune as the engine's setter limits it, keeping the stored double when the setter leaves it as it is.
void RepairTune(DivoDavuza& engine, int index, Split& split) {
    const double stored = split.tune;
    split.tune = 0.0;
    if (!std::isfinite(stored))
        return;
    // The setter takes a float, which a stored double may lie far beyond.
    const float asFloat = static_cast<float>(std::clamp(stored, -1.0e6, 1.0e6));
    engine.SetSplitTune(index, asFloat);
    if (split.tune == static_cast<double>(asFloat))
        split.tune = stored;
}

} // namespace

int DivoDavuza::ReadSetupChunks(MmioStream* stream, const MMCKINFO* list, int withEvents) {
    int splitIndex = -1;
    int trackIndex = -1;
    std::vector<BYTE> bytes;
    MMCKINFO chunk{};
    while (mmioDescend(stream, &chunk, list, 0) == MMSYSERR_NOERROR) {
        bool complete = true;
        if (chunk.ckid == kChunkSplit) {
            ++splitIndex;
            if (splitIndex < GetSplitCount()) {
                Split& split = setup->splits[splitIndex];
                split.loopStart = 0;
                complete = ReadChunkBytes(stream, chunk, kSplitChunkSize, bytes);
                DecodeSplitBytes(split, 0, bytes);
            }
        } else if (chunk.ckid == kChunkWaveInfo) {
            if (splitIndex >= 0 && splitIndex < GetSplitCount()) {
                complete = ReadChunkBytes(stream, chunk, kWaveInfoSize, bytes);
                DecodeSplitBytes(setup->splits[splitIndex], kWaveInfoOffset, bytes);
            }
        } else if (chunk.ckid == kChunkTrack) {
            ++trackIndex;
            if (mixer && static_cast<DWORD>(trackIndex) < mixer->GetTrackCount()) {
                complete = ReadChunkBytes(stream, chunk, kMixTrackImageSize, bytes);
                std::array<BYTE, kMixTrackImageSize> image{};
                std::copy(bytes.begin(), bytes.end(), image.begin());
                MixTrack stored;
                DecodeMixTrack(stored, image);
                mixer->RestoreTrack(static_cast<DWORD>(trackIndex), stored);
            }
        } else if (chunk.ckid == kChunkEvents && withEvents != 0) {
            complete = ReadChunkBytes(stream, chunk, kEventBufferBytes, bytes);
            ReadEvents(setup->sequencer, bytes);
        } else if (chunk.ckid == kChunkSetupInfo) {
            complete = ReadChunkBytes(stream, chunk, kSetupInfoImageSize, bytes);
            DecodeSetupInfoBytes(setup->info, bytes);
        }
        if (!complete)
            return 0;
        AscendChunk(stream, &chunk);
    }
    return 1;
}

MMRESULT CheckProjectForm(HMMIO stream) {
    const LONG start = mmioSeek(stream, 0, SEEK_CUR);
    if (start < 0)
        return MMIOERR_CANNOTSEEK;
    const LONG end = mmioSeek(stream, 0, SEEK_END);
    if (mmioSeek(stream, start, SEEK_SET) != start || end < 0)
        return MMIOERR_CANNOTSEEK;
    MMCKINFO form{};
    form.fccType = kFormQuav;
    MMRESULT code = mmioDescend(stream, &form, nullptr, MMIO_FINDRIFF);
    // The whole form must be there: its chunks are checked against it, and so lie within the data.
    if (code == MMSYSERR_NOERROR && std::int64_t{form.dwDataOffset} + form.cksize > end)
        code = MMIOERR_INVALIDFILE;
    if (code == MMSYSERR_NOERROR)
        code = CheckChildren(stream, form, 0);
    if (mmioSeek(stream, start, SEEK_SET) != start && code == MMSYSERR_NOERROR)
        code = MMIOERR_CANNOTSEEK;
    return code;
}

MMRESULT ReadProjectForm(DivoDavuza& engine, HMMIO stream, FormReading reading) {
    const bool instanceState = reading == FormReading::InstanceState;
    MMCKINFO form{};
    form.fccType = kFormQuav;
    if (const MMRESULT code = mmioDescend(stream, &form, nullptr, MMIO_FINDRIFF); code != MMSYSERR_NOERROR)
        return code;
    MMCKINFO chunk{};
    while (mmioDescend(stream, &chunk, &form, 0) == MMSYSERR_NOERROR) {
        if (IsList(chunk, kListSetup)) {
            if (instanceState)
                engine.InitSplits();
            engine.ReadSetupChunks(stream, &chunk, instanceState);
        } else if (IsList(chunk, kListSetupBank)) {
            MMCKINFO inner{};
            while (mmioDescend(stream, &inner, &chunk, 0) == MMSYSERR_NOERROR) {
                if (IsList(inner, kListSetup)) {
                    engine.InitSplits();
                    engine.ReadSetupChunks(stream, &inner, instanceState);
                }
                AscendChunk(stream, &inner);
            }
        }
        AscendChunk(stream, &chunk);
    }
    AscendChunk(stream, &form);
    return MMSYSERR_NOERROR;
}

void RepairSplitsAfterRead(DivoDavuza& engine) {
    SetupState& setup = *engine.setup;
    const DWORD trackCount = engine.mixer ? engine.mixer->GetTrackCount() : 0;
    DivoDavuza::LockScope lock(engine);
    for (int i = 0; i < engine.GetSplitCount(); ++i) {
        Split& split = setup.splits[i];
        // A stored record says nothing reliable about where it lives: its number is its place.
        split.number = static_cast<DWORD>(i);
        split.setup = &setup;
        split.heldList.Clear();
        split.fileNameOffset = GetFileNameOffset(split.wavePath);
        if (trackCount != 0)
            split.mixerTrack %= static_cast<LONG>(trackCount);
        engine.SetSplitVolume(i, split.volume);
        engine.SetSplitPan(i, split.pan);
        RepairTune(engine, i, split);
    }
}

void DivoDavuza::SilenceForLoad() {
    LockScope lock(*this);
    AllNotesOff();
    ReleaseAllVoices(1);
    InitNoteLists(); // no recorded note survives the load, nor a marker or a held key
    loading = 1;
}

int DivoDavuza::ReadProjectRiff(MmioStream* stream) {
    const std::lock_guard loader(loaderMutex);
    // A stream that holds no sound form changes nothing.
    if (const MMRESULT code = CheckProjectForm(stream); code != MMSYSERR_NOERROR)
        return ShowMmioError(code);
    {
        LockScope lock(*this);
        SilenceForLoad();
        ResetRenderCache();
        ResetSequencer(&setup->sequencer, 0);
    }
    ResetSplits();
    ReadProjectForm(*this, stream, FormReading::InstanceState);

    for (int i = 0; i < GetSplitCount(); ++i)
        if (setup->splits[i].waveState == WAVE_STATE_LOADED)
            LoadSplitWave(i);
    RepairSplitsAfterRead(*this);
    setup->info.modified = 1;
    ++setupLoads;
    loading = 0;
    return 1;
}
