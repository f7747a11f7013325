// libFuzzer target: any bytes as a profile (INI) file, read through the platform's profile calls as the
// instruments read them: the section and key lists, every key of every section the way the drum machine reads
// its skin layout, numbers, and the bassline's pattern file reader. Then the pattern file writer saves into
// the same file, and what it saved must load back as it was.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bassline/BuiltinPatterns.h"
#include "bassline/PatternFile.h"
#include "fuzz_files.h"
#include "platform/profile.h"

namespace {

std::string g_path;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// A read answers how many characters it copied, fewer than the buffer holds, and ends them with a zero.
DWORD CheckedRead(LPCSTR section, LPCSTR key, std::vector<char>& buffer) {
    const DWORD length = GetPrivateProfileStringA(section, key, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), g_path.c_str());
    Require(length < buffer.size() && buffer[length] == '\0');
    return length;
}

// The zero-separated names of a list read.
std::vector<std::string> Names(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> names;
    for (DWORD at = 0; at < length;) {
        names.emplace_back(buffer.data() + at);
        at += static_cast<DWORD>(names.back().size()) + 1;
    }
    return names;
}

void ReadEveryKey() {
    for (const DWORD size : {1u, 2u, 3u, 17u})
        for (LPCSTR section : {static_cast<LPCSTR>(nullptr), "Pattern"}) {
            std::vector<char> small(size);
            CheckedRead(section, nullptr, small);
        }
    std::vector<char> list(1 << 16);
    const std::vector<std::string> sections = Names(list, CheckedRead(nullptr, nullptr, list));
    for (std::size_t s = 0; s < sections.size() && s < 16; ++s) {
        std::vector<char> keys(1 << 16);
        const std::vector<std::string> names = Names(keys, CheckedRead(sections[s].c_str(), nullptr, keys));
        for (std::size_t k = 0; k < names.size() && k < 16; ++k) {
            std::vector<char> value(128); // as large as the skin layout's
            CheckedRead(sections[s].c_str(), names[k].c_str(), value);
            GetPrivateProfileIntA(sections[s].c_str(), names[k].c_str(), -1, g_path.c_str());
        }
        for (LPCSTR key : {"bbox", "thumb", "darea", "openR"}) {
            std::vector<char> value(128);
            CheckedRead(sections[s].c_str(), key, value);
        }
    }
}

// What the pattern file writer keeps of a state: steps 1 to 16, flags as 0 or 1.
struct SavedPattern {
    std::array<StepNote, kPatternSteps> notes;
    std::array<bool, kPatternSteps> slides, accents;
    bool operator==(const SavedPattern&) const = default;
};

SavedPattern PatternOf(const TSynthState& state) {
    SavedPattern pattern;
    for (int step = 0; step < kPatternSteps; ++step) {
        pattern.notes[step] = state.notes[step];
        pattern.slides[step] = state.slides[step] != 0;
        pattern.accents[step] = state.accents[step] != 0;
    }
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = fuzz_files::ScratchPath("profile.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t count) {
    if (!fuzz_files::WriteScratch(g_path, bytes, count))
        return 0;

    ReadEveryKey();
    TSynthState state;
    ResetEngine(state);
    ApplyPatternText(state, kBuiltinPatterns[count % kBuiltinPatternCount]);
    ReadPatternFile(g_path.c_str(), state);

    // Saved over whatever the file holds, the pattern loads back as it was, but for the note characters a
    // profile line cannot carry, which are saved as rests.
    Require(WritePatternFile(g_path.c_str(), state));
    SavedPattern expected = PatternOf(state);
    for (StepNote& note : expected.notes)
        if (std::any_of(note.begin(), note.end(), [](char c) {
                return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == 0x7F;
            }))
            note = {'-', '-', '-'};
    TSynthState loaded;
    ResetEngine(loaded);
    Require(ReadPatternFile(g_path.c_str(), loaded) == PatternFileResult::Loaded);
    Require(PatternOf(loaded) == expected);
    std::remove(g_path.c_str());
    return 0;
}
