// Multimedia file I/O: byte streams over disk files or growable memory, and RIFF chunk navigation on them.
// A stream is used by one thread at a time; nothing here is shared between streams.
#pragma once

#include <cstdio> // SEEK_SET, SEEK_CUR, SEEK_END for mmioSeek
#include <span>

#include "platform/types.h"

struct MmioStream;
using HMMIO = MmioStream*;
using MMRESULT = UINT;

constexpr FOURCC mmioFOURCC(char c0, char c1, char c2, char c3) {
    return FOURCC(BYTE(c0)) | (FOURCC(BYTE(c1)) << 8) | (FOURCC(BYTE(c2)) << 16) | (FOURCC(BYTE(c3)) << 24);
}
inline constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
inline constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// mmioOpen flags. MMIO_ALLOCBUF is accepted and changes nothing: every stream reads and writes directly.
inline constexpr DWORD MMIO_READ = 0x00000000;
inline constexpr DWORD MMIO_WRITE = 0x00000001;
inline constexpr DWORD MMIO_READWRITE = 0x00000002;
inline constexpr DWORD MMIO_CREATE = 0x00001000; // create the file, or empty an existing one
inline constexpr DWORD MMIO_ALLOCBUF = 0x00010000;

// mmioDescend search flags and mmioCreateChunk kinds.
inline constexpr UINT MMIO_FINDCHUNK = 0x0010;
inline constexpr UINT MMIO_FINDRIFF = 0x0020;
inline constexpr UINT MMIO_FINDLIST = 0x0040;
inline constexpr UINT MMIO_CREATERIFF = 0x0020;
inline constexpr UINT MMIO_CREATELIST = 0x0040;
// MMCKINFO::dwFlags: set by mmioCreateChunk; mmioAscend then back-patches the size and pads the chunk.
inline constexpr DWORD MMIO_DIRTY = 0x10000000;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

inline constexpr MMRESULT MMIOERR_BASE = 256;
inline constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;      // 257
inline constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;       // 258
inline constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;        // 259
inline constexpr MMRESULT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;       // 260
inline constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;        // 261
inline constexpr MMRESULT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;       // 262
inline constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;        // 263
inline constexpr MMRESULT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;      // 264
inline constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;     // 265
inline constexpr MMRESULT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;       // 266
inline constexpr MMRESULT MMIOERR_PATHNOTFOUND = MMIOERR_BASE + 11;     // 267
inline constexpr MMRESULT MMIOERR_ACCESSDENIED = MMIOERR_BASE + 12;     // 268
inline constexpr MMRESULT MMIOERR_SHARINGVIOLATION = MMIOERR_BASE + 13; // 269
inline constexpr MMRESULT MMIOERR_NETWORKERROR = MMIOERR_BASE + 14;     // 270
inline constexpr MMRESULT MMIOERR_TOOMANYOPENFILES = MMIOERR_BASE + 15; // 271
inline constexpr MMRESULT MMIOERR_INVALIDFILE = MMIOERR_BASE + 16;      // 272

// What mmioOpen reports beside the handle: only the error code of a failed open is carried.
struct MMIOINFO {
    UINT wErrorRet; // MMIOERR_* when the open failed, else 0
};
using LPMMIOINFO = MMIOINFO*;

// One RIFF chunk. dwDataOffset is the stream offset of the chunk's data, which for RIFF and LIST chunks
// begins with the form or list type; cksize counts the data without the pad byte of an odd-sized chunk.
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType; // form or list type of a RIFF or LIST chunk; 0 for other chunks
    DWORD dwDataOffset;
    DWORD dwFlags; // MMIO_DIRTY while a chunk made by mmioCreateChunk is being written
};
using LPMMCKINFO = MMCKINFO*;

// Opens a disk file (a native POSIX path, taken as it stands): MMIO_READ, MMIO_WRITE or MMIO_READWRITE,
// optionally with MMIO_CREATE. Answers NULL on failure and, when info is given, its wErrorRet says why
// (FILENOTFOUND, PATHNOTFOUND when a folder of the path is missing, ACCESSDENIED, also for a folder,
// TOOMANYOPENFILES, CANNOTOPEN, also for a FIFO or a device: only regular files open, and never wait).
HMMIO mmioOpenA(const char* path, LPMMIOINFO info, DWORD flags);
inline HMMIO mmioOpen(const char* path, LPMMIOINFO info, DWORD flags) {
    return mmioOpenA(path, info, flags);
}

// Opens a growable read-write stream over a copy of `initial` (may be empty), positioned at offset 0. The
// host keeps an instance's state in one: it writes or seeks to where the state goes and hands the handle
// over. Seeking past the end is allowed; a write there fills the gap with zeros. mmioClose frees it.
HMMIO mmioOpenMemory(std::span<const BYTE> initial = {});
// The whole content of a memory stream (empty for a file stream or NULL). Valid until the next write to the
// stream or its close.
std::span<const BYTE> mmioMemoryBytes(HMMIO stream);

// Closes the stream and frees the handle in every case. 0, MMIOERR_CANNOTCLOSE when the file system reported
// an error on closing, MMSYSERR_INVALHANDLE for NULL. `flags` is unused.
MMRESULT mmioClose(HMMIO stream, UINT flags);

// Reads up to `count` bytes at the current position and moves past them: the bytes read (fewer at the end of
// the data, 0 there), or -1 on an I/O error, a negative count or a stream not open for reading.
LONG mmioRead(HMMIO stream, void* buffer, LONG count);
// Writes `count` bytes at the current position: the bytes written, or -1 when none could be written.
LONG mmioWrite(HMMIO stream, const void* buffer, LONG count);
// Moves the position (origin SEEK_SET, SEEK_CUR or SEEK_END) and answers the new one, or -1 (position
// unchanged) for an unknown origin, a position before the start or one beyond the range of LONG.
LONG mmioSeek(HMMIO stream, LONG offset, int origin);

// Reads the chunk header at the current position into *chunk and leaves the position at the chunk's data (for
// RIFF and LIST, after the form or list type). With MMIO_FINDCHUNK (chunk->ckid), MMIO_FINDRIFF or
// MMIO_FINDLIST (chunk->fccType) it skips, pad bytes included, every chunk that does not match.
// With a parent the search never leaves the parent's data, and the parent is taken at its word:
// - MMIOERR_CHUNKNOTFOUND when no further header fits before the parent's end (the normal end of a walk);
// - MMIOERR_INVALIDFILE for a lying or truncated form: a chunk whose declared data runs past the parent's
// end,
//   a RIFF or LIST chunk too small for its type, or data that ends before the parent's declared end.
// Without a parent only the data bounds the search (MMIOERR_CHUNKNOTFOUND at its end); a chunk whose data is
// cut short is still found, and reading it comes up short. An odd chunk that ends its parent may lack its pad
// byte. MMIOERR_CANNOTREAD on an I/O error. On failure the position is back where the search began.
MMRESULT mmioDescend(HMMIO stream, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);

// Leaves a chunk. One made by mmioCreateChunk (MMIO_DIRTY) ends at the current position: its size field is
// rewritten when it differs from the size written, and an odd size gets a zero pad byte. Any other chunk is
// left by seeking past its data and pad byte. Answers 0 or MMIOERR_CANNOTWRITE / MMIOERR_CANNOTSEEK.
MMRESULT mmioAscend(HMMIO stream, LPMMCKINFO chunk, UINT flags);

// Writes a chunk header at the current position: chunk->ckid with the preset size chunk->cksize; with
// MMIO_CREATERIFF or MMIO_CREATELIST the id is RIFF or LIST and chunk->fccType follows. Fills dwDataOffset
// and sets MMIO_DIRTY; the position is left after the header (and type). 0 or MMIOERR_CANNOTWRITE.
MMRESULT mmioCreateChunk(HMMIO stream, LPMMCKINFO chunk, UINT flags);
