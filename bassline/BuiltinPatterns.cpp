// The built-in pattern table and the copying of the character form into a state.
#include "bassline/BuiltinPatterns.h"

// Each entry follows PatternText's layout: 48 note characters, then 16 slide and 16 accent
// characters, so every string here covers steps 1 to 16 exactly.
const std::array<PatternText, kBuiltinPatternCount> kBuiltinPatterns = {{
    {"b-4a#2a#2a#2d#2e-2f#2g-2a#2a#2a#2a#2d-2d-3a#3a#3", "0000000000111110", "0000000000000000"},
    {"c-3e-2---b-2c-4---g-2b-4---e-2g-2b-3c-2d#2g-3---", "1101001001101100", "0000000000000000"},
    {"c-3d#2f-3g#2c-4d#3f-2g#4c-3d#2f-2g#3c-2d#2f-3g#2", "0000000000000000", "0000000000000000"},
    {"f-3f-2g-3f-2f-4g#3f-2f-4f-3f-2f-2f-3g-2f-2d#3e-2", "0001000100010000", "1000000000111100"},
    {"c-3c-2c-3c-2c-4c-3c-2c-4d#3d#2d#2d#3c-2c-2c-3c-2", "0001000100010000", "1000000000111100"},
    {"c-3c-2c-3c-2c-2c-3f-2f-2f-3f-2b-2b-3b-2b-2b-3b-2", "1000010010000000", "1010010010010010"},
    {"c-2c-2c-3c-2c-2c-2c-4c-2c-2c-2c-3c-2c-2c-2c-4c-2", "1110111011101110", "1000000010000000"},
    {"c-3---d#2g-3---c-3---d#2f#3---c-3------d#2g-3---", "0000000000000000", "0000000000000000"},
    {"c#2f-3g#4c-3c#2f-3g#4c-3c#2f-3g#4c-3c#2f-3g#4c-3", "0010001100001110", "1010110110101100"},
    {"g#2g#3g#4g#3c-2c-3c-4c-3g-2g-3g-4g-3c-2c-3c-4c-3", "0010001000100010", "0000000000000000"},
    {"c-2c-3c-4c-3c-2c-3c-4c-3c-2c-3c-4c-3c-2c-3c-4c-3", "0010001000100010", "0000000000000000"},
    {"b-3b-2g#2---g#2g-2---f-2---c#2---c#4c-2c-2c-2c-2", "0000000000001110", "0100010100000000"},
    {"c-4---e-3---g-2---a#3---c-4---e-3---c-2g-2a#3a#3", "0000000000000010", "0000000000000000"},
    {"g-2e-2g-3f#3c-3f#3g-3g-3g-3d#3g#2f#3g-3g-3d#3c-3", "0000001100001100", "1110000001000000"},
    {"f-2e-2f#3c-3c-3c-3c-3c-3c-3c-3a#2c-3c-3a#2c-3c-3", "1110000001001000", "0000000001001000"},
    {"c-3---c-2---b-2b-2b-3b-3c-3---c-2---d#2d#2d#3d#3", "0000111000001110", "1000100010001000"},
}};

void SetSequenceText(TSynthState& state, std::string_view sequence) {
    // Stops at the last step or at the last whole group of three characters, whichever comes
    // first: a 47-character string fills only the first 15 steps and leaves the rest as they were.
    // Characters are copied without any check, so a note that is no valid name is stored as given.
    for (int step = 0; step < kPatternSteps && 3 * step + 2 < static_cast<int>(sequence.size()); ++step)
        state.notes[step] = {sequence[3 * step], sequence[3 * step + 1], sequence[3 * step + 2]};
}

void SetFlagsText(std::array<std::int32_t, kMaxSteps>& flags, std::string_view text) {
    // Uses the same bound as the notes, so shorter text leaves later steps untouched. Only '1'
    // sets a flag: "01x" gives 0, 1, 0.
    for (int step = 0; step < kPatternSteps && step < static_cast<int>(text.size()); ++step)
        flags[step] = text[step] == '1' ? 1 : 0;
}

void ApplyPatternText(TSynthState& state, const PatternText& pattern) {
    SetSequenceText(state, pattern.sequence);
    SetFlagsText(state.slides, pattern.slide);
    SetFlagsText(state.accents, pattern.accent);
    // Gates open on every step up to kPatternSteps, rests included, whatever the texts' lengths;
    // later steps keep their gates.
    for (int step = 0; step < kPatternSteps; ++step)
        state.gates[step] = 1;
}
