// The byte rules of Standard MIDI Files that the reader and the writer share: chunk ids, data lengths of
// status bytes, variable-length quantities, big-endian numbers and SMPTE frame timing.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr BYTE kMidiChunkIdHeader[4] = {'M', 'T', 'h', 'd'};
inline constexpr BYTE kMidiChunkIdTrack[4] = {'M', 'T', 'r', 'k'};
inline constexpr std::size_t kMidiChunkHeaderSize = 8; // id and big-endian length
inline constexpr std::size_t kMidiHeaderDataSize = 6;  // format, tracks, division
inline constexpr int kMidiDefaultDivision = 480;

inline constexpr BYTE MIDI_META = 0xFF;
inline constexpr BYTE MIDI_META_END_OF_TRACK = 0x2F;
inline constexpr BYTE MIDI_META_TEMPO = 0x51;
inline constexpr int kMidiMetaTypeCount = 128;

// Largest value a variable-length quantity may carry in a file (four bytes of seven bits).
inline constexpr DWORD kMidiMaxVariableLength = 0x0FFFFFFF;
inline constexpr std::size_t kMidiMaxVariableLengthBytes = 4;

// Number of data bytes after a status byte: 0x8n..0xBn and 0xEn 2, 0xCn and 0xDn 1, 0xF1 and 0xF3 1, 0xF2 2,
// anything else (system exclusive, real-time, meta, or no status at all) 0.
constexpr int MidiDataLength(BYTE status) {
    if (status < 0x80)
        return 0;
    if (status < 0xF0)
        return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (status == 0xF1 || status == 0xF3)
        return 1;
    return status == 0xF2 ? 2 : 0;
}

// Writes value (limited to kMidiMaxVariableLength) as a variable-length quantity; answers the bytes written.
std::size_t EncodeMidiVariableLength(DWORD value, BYTE* out);

constexpr DWORD ReadBigEndian32(const BYTE* p) {
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]);
}
constexpr WORD ReadBigEndian16(const BYTE* p) {
    return WORD(p[0] << 8 | p[1]);
}
inline void WriteBigEndian32(DWORD value, BYTE* p) {
    p[0] = BYTE(value >> 24);
    p[1] = BYTE(value >> 16);
    p[2] = BYTE(value >> 8);
    p[3] = BYTE(value);
}
inline void WriteBigEndian16(WORD value, BYTE* p) {
    p[0] = BYTE(value >> 8);
    p[1] = BYTE(value);
}

// Microseconds per frame of an SMPTE division's frame code (the signed high byte): -24, -25, -29 (30 drop
// frame) and -30; 0 for any other code.
constexpr int SmpteMicrosecondsPerFrame(int frameCode) {
    switch (frameCode) {
    case -24:
        return 41667;
    case -25:
        return 40000;
    case -29:
        return 33367;
    case -30:
        return 33333;
    default:
        return 0;
    }
}

// Ticks per quarter note of a header's division word: a plain division as it stands; an SMPTE division
// (bit 15) as the ticks of 500000 microseconds, a quarter note at 120 beats per minute. 0 when the word
// gives no usable division (0 ticks, or an unknown frame code).
constexpr int MidiTicksPerQuarter(WORD division) {
    if ((division & 0x8000) == 0)
        return division;
    const int frameCode = static_cast<signed char>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    const int microseconds = SmpteMicrosecondsPerFrame(frameCode);
    return microseconds == 0 ? 0 : static_cast<int>(ticksPerFrame * 500000LL / microseconds);
}
