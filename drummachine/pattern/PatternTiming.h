// Time arithmetic of the pattern editor: event times in absolute ticks, snapping to the quantize grid,
// sorting an event array by time and finding positions in it. Pure functions, any thread.
#pragma once

#include "DivoDavuza/PatternEvent.h"
#include "platform/types.h"

// The sequencer's timing block: microseconds per tick, ticks per beat and beats per bar.
struct TimingBlock {
    DWORD microsecondsPerTick;
    WORD ticksPerBeat;
    WORD beatsPerBar;

    int TicksPerBar() const { return int(beatsPerBar) * int(ticksPerBeat); }
};

// What the editor uses while it shows no instance.
inline constexpr TimingBlock kDefaultTiming{2, 384, 4};

// (beatsPerBar * bar + beat) * ticksPerBeat + tick.
int EventTime(const PatternEvent* event, const TimingBlock& timing);

// Writes bar, beat 0 and the tick within the bar; answers the bar. A negative time is stored as 0: the 16-bit
// fields would otherwise wrap it to a place far past the pattern's end.
int SetEventTime(int ticks, PatternEvent* event, const TimingBlock& timing);

// The nearest multiple of ticksPerBeat / division, a tick exactly halfway going up (48 -> 96 with a step of
// 96). Negative ticks round the same way (-60 -> -96), so callers that keep notes at 0 or later clamp after.
int QuantizeTick(int tick, int division, const TimingBlock& timing);

// Sorts by time in place, keeping events of equal time in their order.
void SortEvents(PatternEvent* events, DWORD count, const TimingBlock& timing);

// Binary search for the first event at a time: the first of several equal ones, else the index of an event
// before the time whose successor lies after it (0 when count < 2).
int FirstEventAt(int ticks, const PatternEvent* events, int count, const TimingBlock& timing);

// Binary search for the first event after a time: the index after the last event at the time (count when
// those are the last), the first event later than it, count - 1 when every compared event lies earlier, or
// -1 for an empty array. Index 0 is never compared when count >= 2, so a time before every event answers 1.
int EventAfter(int ticks, const PatternEvent* events, int count, const TimingBlock& timing);
