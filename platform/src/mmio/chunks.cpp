// RIFF chunk navigation on an HMMIO: descend into, ascend out of and create chunks. Every header is read at a
// checked offset, and a chunk is held to the bounds of its parent, so no search walks out of its form.
#include <array>
#include <cstdint>
#include <limits>

#include "mmio_stream.h"
#include "platform/mmio.h"

namespace {

constexpr std::int64_t kHeaderBytes = 8; // id and size
constexpr std::int64_t kTypeBytes = 4;   // form or list type of RIFF and LIST chunks
constexpr std::int64_t kDwordMax = std::numeric_limits<DWORD>::max();
constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

DWORD ReadLittleEndian32(const BYTE* bytes) {
    return DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
}

void WriteLittleEndian32(BYTE* bytes, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = BYTE(value >> (8 * i));
}

bool HasType(FOURCC id) {
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

// Offset just past a chunk's data and its pad byte.
std::int64_t ChunkEnd(const MMCKINFO& chunk) {
    return std::int64_t(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
}

// Reads exactly `count` bytes at `offset`: 0, `ended` when the data ends first, MMIOERR_CANNOTREAD on an I/O
// error.
MMRESULT ReadExactly(MmioStream& stream, std::int64_t offset, BYTE* bytes, std::size_t count,
                     MMRESULT ended) {
    const std::int64_t n = stream.backend->ReadAt(offset, bytes, count);
    if (n < 0)
        return MMIOERR_CANNOTREAD;
    return n == std::int64_t(count) ? MMSYSERR_NOERROR : ended;
}

// Reads the header of the chunk at `offset` (and the type of a RIFF or LIST chunk), held to `limit`, the end
// of the parent's data. Inside a parent, data that ends before the parent's declared end is a truncated form.
MMRESULT ReadHeader(MmioStream& stream, std::int64_t offset, std::int64_t limit, bool inParent,
                    MMCKINFO& chunk) {
    if (offset > limit - kHeaderBytes || offset + kHeaderBytes > kDwordMax)
        return MMIOERR_CHUNKNOTFOUND;
    const MMRESULT ended = inParent ? MMIOERR_INVALIDFILE : MMIOERR_CHUNKNOTFOUND;
    std::array<BYTE, kHeaderBytes> header{};
    if (const MMRESULT result = ReadExactly(stream, offset, header.data(), header.size(), ended))
        return result;
    chunk = MMCKINFO{ReadLittleEndian32(&header[0]), ReadLittleEndian32(&header[4]), 0,
                     DWORD(offset + kHeaderBytes), 0};
    if (std::int64_t(chunk.dwDataOffset) + chunk.cksize > limit)
        return MMIOERR_INVALIDFILE; // declares more data than its parent holds
    if (!HasType(chunk.ckid))
        return MMSYSERR_NOERROR;
    if (chunk.cksize < kTypeBytes)
        return MMIOERR_INVALIDFILE; // no room for its own type
    std::array<BYTE, kTypeBytes> type{};
    if (const MMRESULT result = ReadExactly(stream, chunk.dwDataOffset, type.data(), type.size(), ended))
        return result;
    chunk.fccType = ReadLittleEndian32(type.data());
    return MMSYSERR_NOERROR;
}

bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags) {
    if (flags & MMIO_FINDCHUNK)
        return found.ckid == wanted.ckid;
    if (flags & MMIO_FINDRIFF)
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDLIST)
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    return true;
}

bool WriteAll(MmioStream& stream, std::int64_t offset, const BYTE* bytes, std::size_t count) {
    return stream.backend->WriteAt(offset, bytes, count) == std::int64_t(count);
}

} // namespace

MMRESULT mmioDescend(HMMIO stream, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
    if (!stream || !chunk)
        return MMSYSERR_INVALPARAM;
    const MMCKINFO wanted = *chunk;
    const std::int64_t limit = parent ? std::int64_t(parent->dwDataOffset) + parent->cksize : kUnbounded;
    std::int64_t offset = stream->position;
    for (;;) {
        MMCKINFO found{};
        if (const MMRESULT result = ReadHeader(*stream, offset, limit, parent != nullptr, found))
            return result; // the position has not moved
        if (Matches(found, wanted, flags)) {
            *chunk = found;
            stream->position = std::int64_t(found.dwDataOffset) + (HasType(found.ckid) ? kTypeBytes : 0);
            return MMSYSERR_NOERROR;
        }
        offset = ChunkEnd(found); // always beyond the header just read, so the search ends
    }
}

MMRESULT mmioAscend(HMMIO stream, LPMMCKINFO chunk, UINT /*flags*/) {
    if (!stream || !chunk)
        return MMSYSERR_INVALPARAM;
    if (!(chunk->dwFlags & MMIO_DIRTY)) {
        stream->position = ChunkEnd(*chunk);
        return MMSYSERR_NOERROR;
    }
    // A chunk being written ends where the writer stands.
    const std::int64_t end = stream->position;
    const std::int64_t sizeField = std::int64_t(chunk->dwDataOffset) - 4;
    if (sizeField < 0 || end < chunk->dwDataOffset || end - chunk->dwDataOffset > kDwordMax)
        return MMIOERR_CANNOTSEEK;
    const auto written = DWORD(end - chunk->dwDataOffset);
    if (written & 1) {
        const BYTE pad = 0;
        if (!WriteAll(*stream, end, &pad, 1))
            return MMIOERR_CANNOTWRITE;
    }
    if (written != chunk->cksize) {
        std::array<BYTE, 4> size{};
        WriteLittleEndian32(size.data(), written);
        if (!WriteAll(*stream, sizeField, size.data(), size.size()))
            return MMIOERR_CANNOTWRITE;
        chunk->cksize = written;
    }
    chunk->dwFlags &= ~MMIO_DIRTY;
    stream->position = end + (written & 1);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO stream, LPMMCKINFO chunk, UINT flags) {
    if (!stream || !chunk)
        return MMSYSERR_INVALPARAM;
    if (flags & MMIO_CREATERIFF)
        chunk->ckid = FOURCC_RIFF;
    else if (flags & MMIO_CREATELIST)
        chunk->ckid = FOURCC_LIST;
    const std::int64_t offset = stream->position;
    if (offset + kHeaderBytes > kDwordMax)
        return MMIOERR_CANNOTWRITE; // its data offset could not be told in a chunk record
    std::array<BYTE, kHeaderBytes + kTypeBytes> header{};
    WriteLittleEndian32(&header[0], chunk->ckid);
    WriteLittleEndian32(&header[4], chunk->cksize);
    WriteLittleEndian32(&header[8], chunk->fccType);
    const std::int64_t headerBytes = kHeaderBytes + (HasType(chunk->ckid) ? kTypeBytes : 0);
    if (!WriteAll(*stream, offset, header.data(), std::size_t(headerBytes)))
        return MMIOERR_CANNOTWRITE;
    chunk->dwDataOffset = DWORD(offset + kHeaderBytes);
    chunk->dwFlags = MMIO_DIRTY;
    stream->position = offset + headerBytes;
    return MMSYSERR_NOERROR;
}
