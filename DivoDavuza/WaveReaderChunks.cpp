// The chunk work of the wave reader: opening a file and reading its format, finding the data chunk, reading
// the samples and finding the loop of the sample chunk. Every read stays within the chunk it belongs to.
#include <algorithm>
#include <span>

#include "DivoDavuza/LittleEndian.h"
#include "DivoDavuza/WaveReader.h"

namespace {

constexpr FOURCC kFormWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kChunkFormat = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kChunkData = mmioFOURCC('d', 'a', 't', 'a');
constexpr FOURCC kChunkSample = mmioFOURCC('s', 'm', 'p', 'l');

constexpr DWORD kPcmFormatBytes = 16;    // PCMWAVEFORMAT
constexpr DWORD kExtraCountBytes = 2;    // the u16 extra-byte count of other format tags
constexpr DWORD kSampleHeaderBytes = 36; // smpl header; the loop count at offset 28
constexpr DWORD kSampleLoopCountOffset = 28;
constexpr DWORD kSampleLoopBytes = 24; // one loop record: start at 8, end at 12

// Succeeds only when mmioRead delivers the whole count; a zero count succeeds without touching the
// file, which lets a format with no extra bytes pass. The count must fit a LONG, which
// ReadWaveData keeps by reading in pieces.
bool ReadExactly(HMMIO file, void* buffer, DWORD bytes) {
    return bytes == 0 || mmioRead(file, buffer, static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
}

// Reads the fmt chunk at the file's position into a new format block.
DWORD ReadFormat(HMMIO file, const MMCKINFO& chunk, WAVEFORMATEX** format) {
    // A fmt chunk shorter than the 16-byte PCM part is refused before any read, so the reads below
    // stay inside the chunk.
    if (chunk.cksize < kPcmFormatBytes)
        return WAVE_ERR_NOTWAVE;
    BYTE pcm[kPcmFormatBytes];
    if (!ReadExactly(file, pcm, sizeof pcm))
        return WAVE_ERR_CANNOTREAD;
    WAVEFORMATEX read{};
    const std::span<const BYTE> image(pcm);
    GetLittleEndian(image, 0, read.wFormatTag);
    GetLittleEndian(image, 2, read.nChannels);
    GetLittleEndian(image, 4, read.nSamplesPerSec);
    GetLittleEndian(image, 8, read.nAvgBytesPerSec);
    GetLittleEndian(image, 12, read.nBlockAlign);
    GetLittleEndian(image, 14, read.wBitsPerSample);

    WORD extraBytes = 0;
    // PCM formats read no extra-byte count, so cbSize stays 0 and any surplus bytes of the chunk
    // are skipped by the caller's mmioAscend.
    if (read.wFormatTag == WAVE_FORMAT_PCM) {
        if (read.nChannels == 2 && read.wBitsPerSample == 16 && read.nBlockAlign == 2)
            read.nBlockAlign = 4; // a stereo 16-bit frame is 4 bytes whatever the header says
    } else {
        BYTE count[kExtraCountBytes];
        if (chunk.cksize < kPcmFormatBytes + kExtraCountBytes || !ReadExactly(file, count, sizeof count))
            return WAVE_ERR_CANNOTREAD;
        extraBytes = WORD(count[0] | count[1] << 8);
        // The extras must fit in what the chunk has left after the 18 bytes read: with cksize 20
        // and a count of 4, 4 > 2 and the file is refused.
        if (extraBytes > chunk.cksize - kPcmFormatBytes - kExtraCountBytes)
            return WAVE_ERR_NOTWAVE;
    }
    read.cbSize = extraBytes;

    // The extra bytes are stored directly after the WAVEFORMATEX in the same block, which is why
    // it is sized by cbSize.
    auto* block = static_cast<WAVEFORMATEX*>(AllocWaveBlock(sizeof(WAVEFORMATEX) + extraBytes));
    if (block == nullptr)
        return WAVE_ERR_NOMEMORY;
    *block = read;
    *format = block;
    // *format is already set, so when this read fails the block is freed by OpenWaveFile's
    // CloseWaveFile.
    if (!ReadExactly(file, reinterpret_cast<BYTE*>(block) + sizeof(WAVEFORMATEX), extraBytes))
        return WAVE_ERR_NOTWAVE;
    return WAVE_ERR_NONE;
}

DWORD OpenAndReadFormat(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff) {
    MMIOINFO info{};
    *file = mmioOpen(path, &info, MMIO_ALLOCBUF | MMIO_READ);
    if (*file == nullptr)
        return WAVE_ERR_CANNOTOPEN;
    // With no parent and no flags, mmioDescend enters the chunk at the start of the file; its
    // MMIOERR code is passed back as it is.
    if (const MMRESULT code = mmioDescend(*file, riff, nullptr, 0); code != MMSYSERR_NOERROR)
        return code;
    if (riff->ckid != FOURCC_RIFF || riff->fccType != kFormWave)
        return WAVE_ERR_NOTWAVE;
    MMCKINFO chunk{};
    chunk.ckid = kChunkFormat;
    if (const MMRESULT code = mmioDescend(*file, &chunk, riff, MMIO_FINDCHUNK); code != MMSYSERR_NOERROR)
        return code;
    if (const DWORD code = ReadFormat(*file, chunk, format); code != WAVE_ERR_NONE)
        return code;
    return mmioAscend(*file, &chunk, 0);
}

// The loops of a smpl chunk at the file's position: the first with start < end, within the chunk's records.
bool ReadFirstLoop(HMMIO file, const MMCKINFO& chunk, DWORD* start, DWORD* end) {
    BYTE header[kSampleHeaderBytes];
    if (chunk.cksize < kSampleHeaderBytes || !ReadExactly(file, header, sizeof header))
        return false;
    DWORD loops = 0;
    GetLittleEndian(std::span<const BYTE>(header), kSampleLoopCountOffset, loops);
    // The declared loop count is capped by the records the chunk can hold: cksize 84 leaves 48
    // bytes, two records, so a header claiming 5 loops reads only 2.
    loops = std::min(loops, (chunk.cksize - kSampleHeaderBytes) / kSampleLoopBytes);
    for (DWORD i = 0; i < loops; ++i) {
        BYTE record[kSampleLoopBytes];
        if (!ReadExactly(file, record, sizeof record))
            return false;
        DWORD loopStart = 0;
        DWORD loopEnd = 0;
        GetLittleEndian(std::span<const BYTE>(record), 8, loopStart);
        GetLittleEndian(std::span<const BYTE>(record), 12, loopEnd);
        if (loopStart < loopEnd) {
            *start = loopStart;
            *end = loopEnd;
            return true;
        }
    }
    return false;
}

} // namespace

DWORD OpenWaveFile(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff) {
    *format = nullptr;
    // OpenAndReadFormat can fail with the file open or the format block allocated; closing here
    // frees both and sets *file and *format to NULL.
    const DWORD code = OpenAndReadFormat(path, file, format, riff);
    if (code != WAVE_ERR_NONE)
        CloseWaveFile(file, format);
    return code;
}

DWORD FindDataChunk(HMMIO file, MMCKINFO* data, const MMCKINFO* riff) {
    // The RIFF's dwDataOffset points at its four-byte form type, so +4 is the first subchunk;
    // starting there lets MMIO_FINDCHUNK find data whether it lies before or after fmt.
    if (mmioSeek(file, static_cast<LONG>(riff->dwDataOffset + 4), SEEK_SET) < 0)
        return MMIOERR_CANNOTSEEK;
    data->ckid = kChunkData;
    return mmioDescend(file, data, riff, MMIO_FINDCHUNK);
}

DWORD ReadWaveData(HMMIO file, DWORD bytes, BYTE* buffer, MMCKINFO* /*data*/, DWORD* actual) {
    *actual = 0;
    constexpr DWORD kPiece = 1u << 30; // mmioRead takes a LONG count
    // Pieces of at most 2^30 bytes keep each count within a LONG, so 3 GiB takes three reads; any
    // short piece makes the whole read WAVE_ERR_CORRUPT with *actual 0.
    for (DWORD done = 0; done < bytes;) {
        const DWORD piece = std::min(bytes - done, kPiece);
        if (!ReadExactly(file, buffer + done, piece))
            return WAVE_ERR_CORRUPT;
        done += piece;
    }
    *actual = bytes;
    return WAVE_ERR_NONE;
}

DWORD CloseWaveFile(HMMIO* file, WAVEFORMATEX** format) {
    FreeWaveBlock(*format);
    *format = nullptr;
    if (*file != nullptr)
        mmioClose(*file, 0);
    *file = nullptr;
    return 0;
}

int FindSampleLoop(HMMIO file, DWORD* start, DWORD* end) {
    MMCKINFO riff{};
    riff.fccType = kFormWave;
    MMCKINFO chunk{};
    // Rewinds because earlier reads left the file elsewhere, then enters the first subchunk of the
    // WAVE form to start the walk.
    if (mmioSeek(file, 0, SEEK_SET) < 0 ||
        mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR ||
        mmioDescend(file, &chunk, &riff, 0) != MMSYSERR_NOERROR)
        return 0;
    // A smpl chunk with no usable loop does not end the search; the walk answers 0 once no further
    // subchunk can be entered.
    for (;;) {
        if (chunk.ckid == kChunkSample && ReadFirstLoop(file, chunk, start, end))
            return 1;
        // mmioAscend moves to the end of the current chunk however much of it was read, so the
        // next descend enters the following sibling.
        if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR ||
            mmioDescend(file, &chunk, &riff, 0) != MMSYSERR_NOERROR)
            return 0;
    }
}
