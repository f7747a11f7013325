// Reading RIFF WAVE files for the splits: the format block, the sample data as the mixer plays it (16-bit
// stereo frames, 44100 Hz) with its loop from the file's sample chunk, and the reader's message boxes.
// Called by the setup loaders while the loading flag keeps the render path silent; no state between calls.
#pragma once

#include <cstdint>

#include "platform/mmio.h"
#include "platform/types.h"
#include "platform/waveformat.h"

// Answers of the reading operations; 257 to 272 are the multimedia-I/O errors of the platform (MMIOERR_...).
inline constexpr DWORD WAVE_ERR_NONE = 0;
inline constexpr DWORD WAVE_ERR_NOMEMORY = 0xE000;   // a memory block cannot be allocated
inline constexpr DWORD WAVE_ERR_CANNOTOPEN = 0xE100; // the file cannot be opened
inline constexpr DWORD WAVE_ERR_NOTWAVE =
    0xE101; // no RIFF WAVE form, a fmt chunk under 16 bytes, extras cut short
inline constexpr DWORD WAVE_ERR_CANNOTREAD = 0xE102; // the format or its extra-byte count cannot be read
inline constexpr DWORD WAVE_ERR_CORRUPT = 0xE103;    // the data chunk holds fewer bytes than it declares

// The mode the engine loads with: 44100 Hz stereo.
inline constexpr DWORD WAVE_LOAD_STEREO_44100 = 1;

// Memory type of the format and sample blocks (a zeroed type of the engine's allocator).
inline constexpr int MEMTYPE_WAVE = 1;

// Reads a wave for a split. On success (0) the outputs are set and the caller owns both blocks
// (FreeWaveBlock):
//  - *data: *size bytes of 16-bit stereo frames (a whole number of frames), then two spare frames that are
//    zero, except that a loop taken from the file puts a copy of its first frame in the first spare frame;
//  - *format: the format as read, with 44100 samples per second and 2 channels whatever the file says;
//  - 44100 Hz mono data is doubled to stereo; other data is taken as stereo frames as it stands;
//  - when *flags has WAVE_FLAG_FILE_LOOP (0x80): the first loop of the file's smpl chunk whose start lies at
//    least one frame before the data's end gives *loopStart (bytes) and cuts the data at the loop's end;
//    without one, the loop bit (0x1) of *flags is cleared. *loopStart is 0 otherwise.
// On failure every output keeps its value, so a split keeps the wave it has until a new one is fully read.
// Every failure after the file was opened is shown in a message box; a failure to open it or to read its
// format is not (the callers show their own). Every size is checked against what the file holds.
DWORD LoadWaveWithLoop(const char* path, DWORD* size, WAVEFORMATEX** format, BYTE** data, DWORD* loopStart,
                       DWORD* flags, DWORD mode);

// 1 when the file opens as a WAVE file whose format tag is 1 (PCM), else 0.
int IsPcmWaveFile(const char* path);

// Opens the file and reads its format block (18 bytes and the extra bytes); riff receives the RIFF form.
// On failure nothing stays open or allocated and *file and *format are NULL.
DWORD OpenWaveFile(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff);
// Positions the file at the start of the data chunk of the form.
DWORD FindDataChunk(HMMIO file, MMCKINFO* data, const MMCKINFO* riff);
// Reads bytes samples; WAVE_ERR_CORRUPT (and *actual 0) when fewer come.
DWORD ReadWaveData(HMMIO file, DWORD bytes, BYTE* buffer, MMCKINFO* data, DWORD* actual);
// Frees the format block and closes the file, clearing both; answers 0.
DWORD CloseWaveFile(HMMIO* file, WAVEFORMATEX** format);
// 1 with the first loop of the file's smpl chunk whose start lies before its end (sample frames, end
// exclusive), else 0. Only the loop records the chunk really holds are read.
int FindSampleLoop(HMMIO file, DWORD* start, DWORD* end);
// Replaces bytes of mono 16-bit data by stereo data with every sample twice (4 x bytes/2 bytes, two zero
// spare frames after them); the old block is freed. On failure (WAVE_ERR_NOMEMORY) the old block stays.
DWORD ExpandMonoToStereo(BYTE** data, DWORD bytes);

// The engine's message box for a reader error code (caption "DivoDavuza"); answers the box's result.
int ShowWaveFileError(DWORD code);

// A zeroed block for a format or samples, from the engine's allocator; NULL when it cannot be had (sizes
// beyond what the allocator takes included).
void* AllocWaveBlock(std::uint64_t bytes);
// Frees a format or sample block that the reader handed out; NULL is ignored.
void FreeWaveBlock(void* block);
