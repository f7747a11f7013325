// The little-endian codec of a stored pattern event (12 bytes, chunk MBUF). Any thread.
#include "DivoDavuza/PatternEvent.h"

#include <span>

#include "DivoDavuza/LittleEndian.h"

// Offsets 0, 2, 4 and 6 leave two bytes each for bar, beat, tick and flags, and 8 to 11 one byte
// each for the rest, 12 in all; out must hold kPatternEventBytes.
void EncodePatternEvent(const PatternEvent& event, BYTE out[kPatternEventBytes]) {
    const std::span<BYTE> image(out, kPatternEventBytes);
    PutLittleEndian(image, 0, event.bar);
    PutLittleEndian(image, 2, event.beat);
    PutLittleEndian(image, 4, event.tick);
    PutLittleEndian(image, 6, event.flags);
    PutLittleEndian(image, 8, event.status);
    PutLittleEndian(image, 9, event.data1);
    PutLittleEndian(image, 10, event.data2);
    PutLittleEndian(image, 11, event.data3);
}

// Reads at the same offsets as EncodePatternEvent, so the two must change together.
PatternEvent DecodePatternEvent(const BYTE in[kPatternEventBytes]) {
    const std::span<const BYTE> image(in, kPatternEventBytes);
    // Value-initialised, so any field not read here stays zero.
    PatternEvent event{};
    GetLittleEndian(image, 0, event.bar);
    GetLittleEndian(image, 2, event.beat);
    GetLittleEndian(image, 4, event.tick);
    GetLittleEndian(image, 6, event.flags);
    GetLittleEndian(image, 8, event.status);
    GetLittleEndian(image, 9, event.data1);
    GetLittleEndian(image, 10, event.data2);
    GetLittleEndian(image, 11, event.data3);
    return event;
}
