// Writes the starting corpus of fuzz_midi_import into a folder: the hand-made and malformed files of the
// pattern import tests and a pattern written by the export.   Usage: seeds_midi_import FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine_midipattern/midipattern_cases.h"
#include "engine_midipattern/pattern_engine.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name,
               const pattern_test::Bytes& bytes) {
    std::ofstream(folder / (name + ".mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Four bars of kick, hats and snare as the export writes them.
void WriteExportedPattern(const std::filesystem::path& path) {
    pattern_test::PatternEngine rig;
    std::vector<PatternEvent> events;
    for (WORD bar = 0; bar < 4; ++bar)
        for (WORD step = 0; step < 16; ++step) {
            events.push_back(
                pattern_test::MakeEvent(bar, WORD(step * 96), 0x90, BYTE(step % 4 ? 42 : 36), 100));
            events.push_back(
                pattern_test::MakeEvent(bar, WORD(step * 96 + 48), 0x80, BYTE(step % 4 ? 42 : 36), 0));
        }
    rig.SetPattern(events);
    rig.engine->ExportMidiPattern(path.c_str(), &rig.sequencer());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const pattern_test::ImportCase& c : pattern_test::kImportCases)
        WriteSeed(folder, std::string("import-") + c.name, c.file);
    for (const pattern_test::MalformedCase& c : pattern_test::kMalformedCases)
        WriteSeed(folder, std::string("malformed-") + c.name, c.file);
    WriteExportedPattern(folder / "exported-pattern.mid");
    return 0;
}
