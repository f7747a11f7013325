// RIFF WAVE images assembled byte by byte for the wave reader's tests and the fuzz seeds: chunks with
// little-endian sizes and pad bytes, fmt, data and smpl chunks, and sample data with a recognisable pattern.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_wave/fixture_files.h"
#include "platform/types.h"

namespace wave_test {

using parser_test::Bytes;
using parser_test::Join;
using parser_test::Text;

inline Bytes U16(WORD value) {
    return {BYTE(value), BYTE(value >> 8)};
}
inline Bytes U32(DWORD value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

// A chunk: id, size (that of the data unless given), data, and a pad byte when the data's length is odd.
inline Bytes Chunk(std::string_view id, const Bytes& data, std::optional<DWORD> size = {}) {
    Bytes chunk = Join({Text(id), U32(size.value_or(DWORD(data.size()))), data});
    if (data.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

// "RIFF" form of type WAVE around the chunks; the RIFF size covers them unless given.
inline Bytes RiffWave(std::initializer_list<Bytes> chunks, std::optional<DWORD> size = {},
                      std::string_view formType = "WAVE") {
    return Chunk("RIFF", Join({Text(formType), Join(chunks)}), size);
}

// A PCM fmt chunk; block align from channels and bits unless given.
inline Bytes FormatChunk(WORD channels, DWORD rate, WORD bits, std::optional<WORD> blockAlign = {},
                         WORD tag = 1) {
    const WORD align = blockAlign.value_or(WORD(channels * bits / 8));
    return Chunk("fmt ",
                 Join({U16(tag), U16(channels), U32(rate), U32(rate * align), U16(align), U16(bits)}));
}

// Sample data of a number of frames: sample k of the data (counting across channels) is a 16-bit value
// distinct for every k, or a byte pattern for 8-bit data.
inline Bytes SampleData(std::size_t frames, WORD channels, WORD bits) {
    Bytes data;
    for (std::size_t k = 0; k < frames * channels; ++k) {
        if (bits == 8) {
            data.push_back(BYTE(k * 7 + 3));
        } else {
            const WORD value = WORD(k * 37 + 1000);
            data.push_back(BYTE(value));
            data.push_back(BYTE(value >> 8));
        }
    }
    return data;
}

// A smpl chunk: the 36-byte header with the loop count (the number of loops given unless stated), then one
// 24-byte record per loop (start and end in sample frames).
inline Bytes SampleChunk(const std::vector<std::pair<DWORD, DWORD>>& loops, std::optional<DWORD> count = {}) {
    Bytes data(28, 0);
    data = Join({data, U32(count.value_or(DWORD(loops.size()))), U32(0)});
    for (std::size_t i = 0; i < loops.size(); ++i)
        data = Join({data, U32(DWORD(i)), U32(0), U32(loops[i].first), U32(loops[i].second), U32(0), U32(0)});
    return Chunk("smpl", data);
}

// The chunks other programs put before the format: a LIST and an odd-sized chunk with its pad byte.
inline Bytes ChunksBeforeFormat() {
    return Join({Chunk("LIST", Join({Text("INFO"), Chunk("INAM", Text("kick"))})), Chunk("junk", {1, 2, 3})});
}

} // namespace wave_test
