// The stored fields of the state snapshot as its tests see them, and a state in which each has a value of its
// own. The snapshot tests check the codec with them; the state fuzz target starts from their images.
#pragma once

#include "bassline/SynthEngine.h"

#include <cstddef>

// The documented layout, written out here rather than taken from the codec's constants.
struct DoubleField {
    const char* name;
    std::size_t offset;
    double TSynthState::*field;
};
inline const DoubleField kDoubleFields[] = {
    {"cutoff", 0, &TSynthState::cutoff},
    {"envMod", 8, &TSynthState::envMod},
    {"resonance", 16, &TSynthState::resonance},
    {"accentLevel", 24, &TSynthState::accentLevel},
    {"filterAttackDamping", 32, &TSynthState::filterAttackDamping},
    {"decayTime", 40, &TSynthState::decayTime},
    {"waveform", 48, &TSynthState::waveform},
    {"tune", 56, &TSynthState::tune},
    {"driveMix", 64, &TSynthState::driveMix},
};

// A state in which every stored field has its own value.
inline TSynthState DistinctState() {
    TSynthState state;
    ResetEngine(state);
    double value = 0.125;
    for (const DoubleField& f : kDoubleFields)
        state.*(f.field) = (value += 0.0625);
    for (int step = 0; step < kMaxSteps; ++step) {
        state.notes[step] = {static_cast<char>('a' + step % 26), static_cast<char>('#' + step % 3),
                             static_cast<char>('0' + step % 10)};
        state.gates[step] = step * 3 + 1;
        state.slides[step] = -step;
        state.accents[step] = 1000000 + step;
    }
    return state;
}
