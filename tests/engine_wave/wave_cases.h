// The malformed WAVE files of the reader's tests, shared with the fuzz seeds: each with the error code and
// the message box it must give (none for failures to open the file or to read its format).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/WaveReader.h"
#include "engine_wave/wave_bytes.h"

namespace wave_test {

inline const Bytes kFormat = FormatChunk(2, 44100, 16);
inline const Bytes kData = Chunk("data", SampleData(100, 2, 16));

// A file cut short: everything as written, minus its last bytes (the sizes still say the whole).
inline Bytes CutShort(Bytes image, std::size_t bytes) {
    image.erase(image.end() - static_cast<std::ptrdiff_t>(bytes), image.end());
    return image;
}

using casenames::PrintTo;

struct MalformedCase {
    const char* name;
    Bytes image;
    DWORD code;
    const char* message; // nullptr: no message box
};

inline const MalformedCase kMalformedCases[] = {
    {"EmptyFile", {}, MMIOERR_CHUNKNOTFOUND, nullptr},
    {"NotRiff", Chunk("RIFX", Join({Text("WAVE"), kFormat, kData})), WAVE_ERR_NOTWAVE, nullptr},
    {"RiffOfAnotherForm", RiffWave({kFormat, kData}, {}, "AVI "), WAVE_ERR_NOTWAVE, nullptr},
    {"RiffTooSmallForItsType", Chunk("RIFF", Text("WA")), MMIOERR_INVALIDFILE, nullptr},
    {"FormatOf14Bytes", RiffWave({Chunk("fmt ", Bytes(14, 1)), kData}), WAVE_ERR_NOTWAVE, nullptr},
    {"NoFormat", RiffWave({kData}), MMIOERR_CHUNKNOTFOUND, nullptr},
    {"FormatPastTheForm", RiffWave({Chunk("fmt ", Bytes(16, 1), 4000)}), MMIOERR_INVALIDFILE, nullptr},
    {"FormatCutByTheEndOfTheFile", CutShort(RiffWave({kFormat}), 6), WAVE_ERR_CANNOTREAD, nullptr},
    {"NonPcmWithoutRoomForItsExtraCount", RiffWave({FormatChunk(2, 44100, 16, {}, 3), kData}),
     WAVE_ERR_CANNOTREAD, nullptr},
    {"NonPcmExtraBytesBeyondTheChunk",
     RiffWave(
         {Chunk("fmt ", Join({U16(2), U16(2), U32(44100), U32(44100), U16(4), U16(4), U16(32), Bytes(4, 0)})),
          kData}),
     WAVE_ERR_NOTWAVE, nullptr},
    {"NoData", RiffWave({kFormat, SampleChunk({{1, 2}})}), MMIOERR_CHUNKNOTFOUND,
     "Reaching end-of-file, before getting Chunk."},
    {"DataCutByTheEndOfTheFile", CutShort(RiffWave({kFormat, kData}), 10), WAVE_ERR_CORRUPT,
     "Unknown wavefile-open error!"},
    {"DataDeclaringNearlyFourGigabytes",
     Join(
         {Text("RIFF"), U32(0xFFFFFFFF), Text("WAVE"), kFormat, Text("data"), U32(0xFFFFFFD0), Bytes(64, 7)}),
     WAVE_ERR_CORRUPT, "Unknown wavefile-open error!"},
    {"MonoDataDeclaringTwoGigabytes",
     Join({Text("RIFF"), U32(0xFFFFFFFF), Text("WAVE"), FormatChunk(1, 44100, 16), Text("data"),
           U32(0x80000000), Bytes(64, 7)}),
     WAVE_ERR_CORRUPT, "Unknown wavefile-open error!"},
    {"DataDeclaringMoreThanTheForm",
     Join(
         {Text("RIFF"), U32(0xFFFFFFFF), Text("WAVE"), kFormat, Text("data"), U32(0xFFFFFFFF), Bytes(64, 7)}),
     MMIOERR_INVALIDFILE, "File is corrupted!"},
    {"DataPastTheEndOfTheForm", RiffWave({kFormat, Chunk("data", Bytes(40, 1), 400)}), MMIOERR_INVALIDFILE,
     "File is corrupted!"},
};

// A well-formed wave: a PCM format of the given bits, channels and rate, data of a number of frames,
// optionally a smpl chunk with the loop from frame 100 to frame 900, and optionally other chunks before the
// format.
inline Bytes WellFormedWave(WORD bits, WORD channels, DWORD rate, bool withLoop, bool chunksFirst,
                            std::size_t frames) {
    const Bytes format = FormatChunk(channels, rate, bits);
    const Bytes data = Chunk("data", SampleData(frames, channels, bits));
    const Bytes samples = withLoop ? SampleChunk({{100, 900}}) : Bytes{};
    return chunksFirst ? RiffWave({ChunksBeforeFormat(), samples, format, data})
                       : RiffWave({format, data, samples});
}

} // namespace wave_test
