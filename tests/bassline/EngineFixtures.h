// Test helpers: states with chosen patterns, and rendering whole stretches of them.
#pragma once

#include "bassline/SynthEngine.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A fresh state whose steps 1 to 16 hold the 48 note characters given, with no slide and no accent.
inline TSynthState StateWithNotes(std::string_view sequence) {
    TSynthState state;
    ResetEngine(state);
    for (int step = 0; step < kPatternSteps; ++step) {
        state.notes[step] = {sequence[3 * step], sequence[3 * step + 1], sequence[3 * step + 2]};
        state.slides[step] = 0;
        state.accents[step] = 0;
    }
    return state;
}

// Index of the first sample at or after `from` that is not silent; the size when there is none.
inline std::size_t FirstSoundFrom(const std::vector<std::int16_t>& samples, std::size_t from) {
    while (from < samples.size() && samples[from] == 0)
        ++from;
    return from;
}

// How many samples after its start a step's sound may become audible: the first samples of a note can round
// to 0 while the attack and the oscillator's smoother rise. Far less than the drift of a step length off by
// one.
inline constexpr std::size_t kOnsetSlack = 6;

// Renders count samples in blocks of blockSize, as a host would (without moving the sequencer).
inline std::vector<std::int16_t> Render(TSynthState& state, int count, int blockSize = 512) {
    std::vector<std::int16_t> out(count);
    for (int done = 0; done < count; done += blockSize)
        RenderBlock(state, out.data() + done, std::min(blockSize, count - done));
    return out;
}
