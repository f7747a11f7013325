// One event of a drum pattern: its place in bar, beat and tick, the pattern model's flags word and a MIDI
// short message; with the little-endian codec of its 12-byte stored form (the elements of chunk MBUF).
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr std::size_t kPatternEventBytes = 12;

struct PatternEvent {
    WORD bar;
    WORD beat;   // the writers store 0
    WORD tick;   // tick within the bar
    WORD flags;  // owned by the pattern model; the engine neither reads nor writes it
    BYTE status; // 0x90 or 0x80 with the channel in the low nibble; 0 marks an empty entry
    BYTE data1;  // key
    BYTE data2;  // velocity
    BYTE data3;  // 0

    // Bytes 8 to 11 as one little-endian word: the short message that HandleMidiMessage takes.
    DWORD Message() const {
        return DWORD(status) | (DWORD(data1) << 8) | (DWORD(data2) << 16) | (DWORD(data3) << 24);
    }

    // Time in ticks from the start of the pattern, computed in unsigned 32-bit arithmetic as stored patterns
    // expect (a huge bar number wraps rather than overflowing).
    double Time(WORD ticksPerBeat, WORD beatsPerBar) const {
        const DWORD ticks =
            DWORD(bar) * ticksPerBeat * beatsPerBar + DWORD(beat) * ticksPerBeat + DWORD(tick);
        return double(ticks);
    }
};

// The stored form: u16 bar, beat, tick, flags at 0, 2, 4, 6; status, data1, data2, 0 at 8 to 11.
void EncodePatternEvent(const PatternEvent& event, BYTE out[kPatternEventBytes]);
PatternEvent DecodePatternEvent(const BYTE in[kPatternEventBytes]);
