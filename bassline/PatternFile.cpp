// Reading and writing pattern files through the platform's profile calls.
#include "bassline/PatternFile.h"

#include "bassline/BuiltinPatterns.h"
#include "platform/profile.h"

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kSequenceLength = 3 * kPatternSteps;

// Reads a value into a buffer one character longer than the longest valid value, so that any longer value
// comes back too long rather than cut to a valid length.
template <std::size_t N>
std::string_view ReadValue(std::array<char, N>& buffer, const char* key, const char* path) {
    const DWORD length = GetPrivateProfileStringA(kPatternSection, key, "", buffer.data(), N, path);
    return std::string_view(buffer.data(), length < N ? length : N - 1);
}

// Characters a profile value keeps as they are: no control characters, no blanks (trimmed at the value's
// ends) and no quotes, single or double (a pair around the value is taken away).
bool CarriedByProfileLine(char c) {
    return static_cast<unsigned char>(c) > ' ' && c != '"' && c != '\'' && c != 0x7F;
}

std::string FlagsText(const std::array<std::int32_t, kMaxSteps>& flags) {
    std::string text(kPatternSteps, '0');
    for (int step = 0; step < kPatternSteps; ++step)
        if (flags[step] != 0)
            text[step] = '1';
    return text;
}

} // namespace

PatternFileResult ReadPatternFile(const char* path, TSynthState& state) {
    std::array<char, 64> generator{};
    std::array<char, kSequenceLength + 2> sequence{};
    std::array<char, kPatternSteps + 2> slide{}, accent{};
    if (ReadValue(generator, "Generator", path) != kPatternGenerator)
        return PatternFileResult::NotAPatternFile;
    const std::string_view sequenceText = ReadValue(sequence, "Sequence", path);
    const std::string_view slideText = ReadValue(slide, "Slide", path);
    const std::string_view accentText = ReadValue(accent, "Accent", path);
    if (sequenceText.size() != kSequenceLength || slideText.size() != kPatternSteps ||
        accentText.size() != kPatternSteps)
        return PatternFileResult::NotAPatternFile;
    ApplyPatternText(state, PatternText{sequenceText, slideText, accentText});
    return PatternFileResult::Loaded;
}

bool WritePatternFile(const char* path, const TSynthState& state) {
    std::string sequence;
    for (int step = 0; step < kPatternSteps; ++step) {
        const StepNote& note = state.notes[step];
        const bool carried =
            CarriedByProfileLine(note[0]) && CarriedByProfileLine(note[1]) && CarriedByProfileLine(note[2]);
        sequence.append(carried ? std::string_view(note.data(), 3) : std::string_view("---"));
    }
    return WritePrivateProfileStringA(kPatternSection, "Generator", kPatternGenerator, path) &&
           WritePrivateProfileStringA(kPatternSection, "Sequence", sequence.c_str(), path) &&
           WritePrivateProfileStringA(kPatternSection, "Slide", FlagsText(state.slides).c_str(), path) &&
           WritePrivateProfileStringA(kPatternSection, "Accent", FlagsText(state.accents).c_str(), path);
}
