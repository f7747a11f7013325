// The pieces of the pattern generators that depend on nothing but their inputs: the random number generator,
// the clock that seeds it, and the step and thresholds of the random rhythm. The generators themselves are
// members of CPatternModel (PatternGeneration.cpp). Editor thread.
#pragma once

#include <cstdint>
#include <functional>

#include "drummachine/pattern/PatternTiming.h"
#include "platform/types.h"

inline constexpr int kRandomMax = 32767;

// state := state * 214013 + 2531011 (mod 2^32); each value is bits 16..30 of the new state, 0..32767.
class PatternRandom {
  public:
    explicit PatternRandom(DWORD seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

  private:
    DWORD state_;
};

// Whole seconds since 1970; each generation seeds its generator with it. Tests give the model their own.
using SecondsClock = std::function<std::int64_t()>;
std::int64_t SystemSecondsClock();

// Where the random rhythm may place notes (every step ticks) and the row weight w of the quantize setting.
struct RhythmGrid {
    int step;
    double rowWeight;
};
RhythmGrid RhythmGridFor(bool quantizeOn, int division, const TimingBlock& timing);

// A draw above these places a note: on a beat, on a half beat, anywhere else.
struct RhythmThresholds {
    int beat;     // T3
    int halfBeat; // T2
    int other;    // T1
};
RhythmThresholds RhythmThresholdsFor(double weight, double rowWeight);
