// Time arithmetic of the pattern editor: event times, quantizing, sorting and searching event arrays.
// Pure functions, any thread.
#include "drummachine/pattern/PatternTiming.h"

#include <algorithm>

int EventTime(const PatternEvent* event, const TimingBlock& timing) {
    const DWORD ticks =
        (DWORD(timing.beatsPerBar) * event->bar + event->beat) * timing.ticksPerBeat + event->tick;
    return int(ticks);
}

int SetEventTime(int ticks, PatternEvent* event, const TimingBlock& timing) {
    const int perBar = timing.TicksPerBar();
    const int time = std::max(ticks, 0);
    const int bar = time / perBar;
    event->bar = WORD(bar);
    event->beat = 0;
    event->tick = WORD(time % perBar);
    return bar;
}

int QuantizeTick(int tick, int division, const TimingBlock& timing) {
    const int step = timing.ticksPerBeat / division;
    const int q = tick + (step >> 1);
    int remainder = q % step;
    if (remainder < 0) // floored, so that negative ticks also land on the nearest grid point
        remainder += step;
    return q - remainder;
}

void SortEvents(PatternEvent* events, DWORD count, const TimingBlock& timing) {
    // Stable: only strictly later events move past earlier ones, as the bidirectional bubble sort that the
    // stored patterns were made with did; the arrays are nearly sorted at every call.
    std::stable_sort(events, events + count, [&timing](const PatternEvent& a, const PatternEvent& b) {
        return EventTime(&a, timing) < EventTime(&b, timing);
    });
}

namespace {

// The bisection both searches share: it stops at an entry at the time (at >= 0) or when lo and hi are
// neighbours, with hi the first compared entry after the time and lo the last before it (index 0 unless
// compared).
struct Bisection {
    int lo;
    int hi;
    int at;
};

Bisection Bisect(int ticks, const PatternEvent* events, int count, const TimingBlock& timing) {
    Bisection b{0, count, -1};
    while (b.hi - b.lo >= 2) {
        const int mid = (b.lo + b.hi) / 2;
        const int time = EventTime(&events[mid], timing);
        if (ticks < time) {
            b.hi = mid;
        } else if (ticks > time) {
            b.lo = mid;
        } else {
            b.at = mid;
            break;
        }
    }
    return b;
}

} // namespace

int FirstEventAt(int ticks, const PatternEvent* events, int count, const TimingBlock& timing) {
    const Bisection b = Bisect(ticks, events, count, timing);
    if (b.at < 0)
        return b.lo;
    int first = b.at;
    while (first > 0 && EventTime(&events[first - 1], timing) == ticks)
        --first;
    return first;
}

int EventAfter(int ticks, const PatternEvent* events, int count, const TimingBlock& timing) {
    const Bisection b = Bisect(ticks, events, count, timing);
    if (b.at < 0)
        return b.hi == count ? count - 1 : b.hi;
    int after = b.at;
    while (after < count && EventTime(&events[after], timing) == ticks)
        ++after;
    return after;
}
