// Standard MIDI File images assembled byte by byte for the reader's and writer's tests and the fuzz seeds:
// header and track chunks with big-endian lengths, written straight from the file format's rules.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine_wave/fixture_files.h"
#include "platform/types.h"

namespace smf_test {

using parser_test::Bytes;
using parser_test::Join;
using parser_test::Text;

inline Bytes BigEndian32(DWORD value) {
    return {BYTE(value >> 24), BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
}

// A chunk: four characters, the length (that of the data unless given), the data.
inline Bytes Chunk(std::string_view id, const Bytes& data, std::optional<DWORD> length = {}) {
    return Join({Text(id), BigEndian32(length.value_or(static_cast<DWORD>(data.size()))), data});
}

// "MThd" with format, track count and division; a longer header carries zero bytes after the three numbers,
// a shorter one only the bytes of them that fit.
inline Bytes Header(WORD format, WORD tracks, WORD division, DWORD length = 6) {
    Bytes data = {BYTE(format >> 8), BYTE(format),        BYTE(tracks >> 8),
                  BYTE(tracks),      BYTE(division >> 8), BYTE(division)};
    data.resize(length, 0); // a shorter header loses the numbers that do not fit
    return Chunk("MThd", data);
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// "MTrk" holding the events and, unless told otherwise, an end-of-track event after them.
inline Bytes Track(const Bytes& events, bool endOfTrack = true, std::optional<DWORD> length = {}) {
    return Chunk("MTrk", endOfTrack ? Join({events, kEndOfTrack}) : events, length);
}

// A format 0 file of one track.
inline Bytes SingleTrackFile(const Bytes& events, bool endOfTrack = true, WORD division = 96) {
    return Join({Header(0, 1, division), Track(events, endOfTrack)});
}

// A note-on of a key at a delta time below 128 ticks.
inline Bytes NoteOn(BYTE delta, BYTE key, BYTE velocity = 100) {
    return {delta, 0x99, key, velocity};
}

} // namespace smf_test
