// Loading a wave for a split: the samples read whole, mono doubled to stereo, the loop of the sample chunk
// applied, the spare frames after the data set, and the reader's memory blocks.
#include "DivoDavuza/WaveReader.h"

#include <climits>
#include <cstring>

#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/Split.h"
#include "DivoDavuza/VoiceReader.h"
#include "platform/memory.h"

namespace {

constexpr DWORD kMixRate = 44100;

struct LoadedWave {
    BYTE* block = nullptr;
    DWORD size = 0;
    DWORD loopStart = 0;
};

// Reads the data chunk into a block with room for the spare frames, as whole stereo frames.
DWORD ReadSamples(HMMIO file, const MMCKINFO& riff, const WAVEFORMATEX& format, LoadedWave& wave) {
    MMCKINFO chunk{};
    if (const DWORD code = FindDataChunk(file, &chunk, &riff); code != WAVE_ERR_NONE)
        return code;
    // The declared size must be there before anything is allocated for it.
    const LONG fileLength = mmioSeek(file, 0, SEEK_END);
    if (fileLength < 0 || mmioSeek(file, static_cast<LONG>(chunk.dwDataOffset), SEEK_SET) < 0)
        return MMIOERR_CANNOTSEEK;
    if (std::uint64_t(chunk.dwDataOffset) + chunk.cksize > std::uint64_t(fileLength))
        return WAVE_ERR_CORRUPT;

    wave.block = static_cast<BYTE*>(AllocWaveBlock(std::uint64_t(chunk.cksize) + kWaveSpareBytes));
    if (wave.block == nullptr)
        return WAVE_ERR_NOMEMORY;
    DWORD actual = 0;
    if (const DWORD code = ReadWaveData(file, chunk.cksize, wave.block, &chunk, &actual);
        code != WAVE_ERR_NONE)
        return code;
    if (format.nSamplesPerSec == kMixRate && format.nChannels == 1) {
        if (ExpandMonoToStereo(&wave.block, chunk.cksize) != WAVE_ERR_NONE)
            return WAVE_ERR_NOMEMORY;
        wave.size = chunk.cksize / 2 * kWaveFrameBytes;
    } else {
        wave.size = chunk.cksize / kWaveFrameBytes * kWaveFrameBytes;
    }
    std::memset(wave.block + wave.size, 0, kWaveSpareBytes); // a partial last frame is no frame
    return WAVE_ERR_NONE;
}

// Takes the file's loop when the flags ask for it: the data ends at the loop's end and the first spare frame
// repeats the loop's first frame, so that the interpolation across the wrap reads the right neighbour.
void ApplyFileLoop(HMMIO file, LoadedWave& wave, DWORD& flags) {
    wave.loopStart = 0;
    if ((flags & WAVE_FLAG_FILE_LOOP) == 0)
        return;
    DWORD startFrame = 0;
    DWORD endFrame = 0;
    const std::uint64_t frames = wave.size / kWaveFrameBytes;
    if (!FindSampleLoop(file, &startFrame, &endFrame) || startFrame >= frames) {
        flags &= ~WAVE_FLAG_LOOP;
        return;
    }
    wave.loopStart = startFrame * kWaveFrameBytes;
    if (endFrame < frames)
        wave.size = endFrame * kWaveFrameBytes;
    std::memcpy(wave.block + wave.size, wave.block + wave.loopStart, kWaveFrameBytes);
    std::memset(wave.block + wave.size + kWaveFrameBytes, 0, kWaveSpareBytes - kWaveFrameBytes);
}

} // namespace

void* AllocWaveBlock(std::uint64_t bytes) {
    if (bytes > std::uint64_t(INT_MAX))
        return nullptr;
    return MyAllocGlobalPtr(static_cast<int>(bytes), MEMTYPE_WAVE);
}

void FreeWaveBlock(void* block) {
    if (block != nullptr)
        MyFreeGlobalPtr(block, static_cast<int>(GlobalSize(GlobalHandle(block))), MEMTYPE_WAVE);
}

DWORD ExpandMonoToStereo(BYTE** data, DWORD bytes) {
    const std::uint64_t samples = bytes / 2;
    auto* stereo = static_cast<BYTE*>(AllocWaveBlock(samples * kWaveFrameBytes + kWaveSpareBytes));
    if (stereo == nullptr)
        return WAVE_ERR_NOMEMORY;
    const BYTE* mono = *data;
    for (std::uint64_t i = 0; i < samples; ++i) {
        std::memcpy(stereo + i * kWaveFrameBytes, mono + i * 2, 2);
        std::memcpy(stereo + i * kWaveFrameBytes + 2, mono + i * 2, 2);
    }
    FreeWaveBlock(*data);
    *data = stereo;
    return WAVE_ERR_NONE;
}

DWORD LoadWaveWithLoop(const char* path, DWORD* size, WAVEFORMATEX** format, BYTE** data, DWORD* loopStart,
                       DWORD* flags, DWORD /*mode: every load is for 44100 Hz stereo*/) {
    HMMIO file = nullptr;
    WAVEFORMATEX* readFormat = nullptr;
    MMCKINFO riff{};
    if (const DWORD code = OpenWaveFile(path, &file, &readFormat, &riff); code != WAVE_ERR_NONE)
        return code;

    LoadedWave wave;
    DWORD waveFlags = *flags;
    const DWORD code = ReadSamples(file, riff, *readFormat, wave);
    if (code != WAVE_ERR_NONE) {
        ShowWaveFileError(code);
        FreeWaveBlock(wave.block);
        CloseWaveFile(&file, &readFormat);
        return code;
    }
    ApplyFileLoop(file, wave, waveFlags);
    // Every wave is played as 44100 Hz stereo frames, whatever its header says.
    readFormat->nSamplesPerSec = kMixRate;
    readFormat->nChannels = 2;
    if (const MMRESULT closed = mmioClose(file, 0); closed != MMSYSERR_NOERROR)
        ShowWaveFileError(closed);

    *size = wave.size;
    *format = readFormat;
    *data = wave.block;
    *loopStart = wave.loopStart;
    *flags = waveFlags;
    return WAVE_ERR_NONE;
}

int IsPcmWaveFile(const char* path) {
    HMMIO file = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    if (OpenWaveFile(path, &file, &format, &riff) != WAVE_ERR_NONE)
        return 0;
    const bool pcm = format->wFormatTag == WAVE_FORMAT_PCM;
    CloseWaveFile(&file, &format);
    return pcm ? 1 : 0;
}
