// The little-endian codec of a stored pattern event (12 bytes, chunk MBUF). Any thread.
#include "DivoDavuza/PatternEvent.h"

namespace {

void PutWord(BYTE* out, WORD value) {
    out[0] = BYTE(value & 0xFF);
    out[1] = BYTE(value >> 8);
}

WORD GetWord(const BYTE* in) {
    return WORD(in[0] | (in[1] << 8));
}

} // namespace

void EncodePatternEvent(const PatternEvent& event, BYTE out[kPatternEventBytes]) {
    PutWord(out + 0, event.bar);
    PutWord(out + 2, event.beat);
    PutWord(out + 4, event.tick);
    PutWord(out + 6, event.flags);
    out[8] = event.status;
    out[9] = event.data1;
    out[10] = event.data2;
    out[11] = event.data3;
}

PatternEvent DecodePatternEvent(const BYTE in[kPatternEventBytes]) {
    PatternEvent event{};
    event.bar = GetWord(in + 0);
    event.beat = GetWord(in + 2);
    event.tick = GetWord(in + 4);
    event.flags = GetWord(in + 6);
    event.status = in[8];
    event.data1 = in[9];
    event.data2 = in[10];
    event.data3 = in[11];
    return event;
}
