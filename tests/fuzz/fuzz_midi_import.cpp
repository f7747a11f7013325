// libFuzzer target: any bytes as a Standard MIDI File imported as the pattern of one engine. A refused file
// leaves the pattern and loop length as they were; an imported pattern is in time order, within the buffer,
// keys in the range, channel messages only, and comes back the same through the export and a second import.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_midipattern/pattern_engine.h"

namespace {

constexpr DWORD kPatternTicks = 6144;
constexpr int kKeyLow = 36;
constexpr int kKeyHigh = 52;
constexpr DWORD kStartLoop = 3072;

std::string g_input;
std::string g_output;

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

DWORD Time(const PatternEvent& e) {
    return DWORD(e.bar) * kTicksPerBeat * kBeatsPerBar + e.tick;
}

const std::vector<PatternEvent>& StartPattern() {
    static const std::vector<PatternEvent> pattern = {pattern_test::MakeEvent(0, 0, 0x90, 36, 100),
                                                      pattern_test::MakeEvent(1, 96, 0x80, 36, 0)};
    return pattern;
}

bool Same(const std::vector<PatternEvent>& a, const std::vector<PatternEvent>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!pattern_test::SameEvent(a[i], b[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string stem = "tonalith-fuzz-midi-import-" + std::to_string(getpid());
    g_input = (folder / (stem + "-in.mid")).string();
    g_output = (folder / (stem + "-out.mid")).string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t count) {
    static pattern_test::PatternEngine fuzzed;
    std::FILE* file = std::fopen(g_input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(bytes, 1, count, file);
    std::fclose(file);

    fuzzed.SetPattern(StartPattern());
    fuzzed.state->info.loopLength = kStartLoop;
    DivoDavuza& engine = *fuzzed.engine;
    if (engine.ImportMidiPattern(g_input.c_str(), kPatternTicks, 9, kKeyLow, kKeyHigh) == 0) {
        Require(Same(fuzzed.Pattern(), StartPattern()));
        Require(fuzzed.state->info.loopLength == kStartLoop);
        return 0;
    }
    Require(fuzzed.state->info.loopLength == kPatternTicks);
    const std::vector<PatternEvent> imported = fuzzed.Pattern();
    Require(imported.size() <= kMaxPatternEvents);
    bool dataBytes = true;
    for (std::size_t i = 0; i < imported.size(); ++i) {
        const PatternEvent& e = imported[i];
        Require(e.status >= 0x80 && e.status < 0xF0 && (e.status & 0x0F) == 0);
        Require(e.data1 >= kKeyLow && e.data1 <= kKeyHigh && e.beat == 0 && e.flags == 0 && e.data3 == 0);
        Require(e.tick < kTicksPerBeat * kBeatsPerBar);
        Require(i == 0 || Time(imported[i - 1]) <= Time(e));
        dataBytes = dataBytes && e.data2 < 0x80;
    }

    // What lies within the four bars comes back through the export (a file does not carry data bytes >=
    // 0x80).
    Require(engine.ExportMidiPattern(g_output.c_str(), &fuzzed.sequencer()) == 1);
    Require(engine.ImportMidiPattern(g_output.c_str(), kPatternTicks, 9, kKeyLow, kKeyHigh) == 1);
    if (dataBytes) {
        std::vector<PatternEvent> withinBars;
        for (const PatternEvent& e : imported)
            if (Time(e) < kPatternTicks)
                withinBars.push_back(e);
        Require(Same(fuzzed.Pattern(), withinBars));
    }
    return 0;
}
