// The 16 built-in bassline patterns that the editor's Random command and every new instance pick from, and
// the character form they share with the pattern files.
#pragma once

#include "bassline/SynthEngine.h"

#include <array>
#include <string_view>

// One pattern of steps 1 to 16 as characters: three per step for the notes ("c-2", "d#3", "---"), one per
// step for slide and accent ('1' on, anything else off).
struct PatternText {
    std::string_view sequence; // 48 characters
    std::string_view slide;    // 16 characters
    std::string_view accent;   // 16 characters
};

inline constexpr int kBuiltinPatternCount = 16;
extern const std::array<PatternText, kBuiltinPatternCount> kBuiltinPatterns;

// The notes of steps 1 to 16 from 48 characters, taken as they are.
void SetSequenceText(TSynthState& state, std::string_view sequence);
// Per-step flags of steps 1 to 16 from 16 characters: 1 for '1', else 0.
void SetFlagsText(std::array<std::int32_t, kMaxSteps>& flags, std::string_view text);
// Copies a whole pattern into steps 1 to 16 and opens their gates; steps 17 to 64 stay.
void ApplyPatternText(TSynthState& state, const PatternText& pattern);
