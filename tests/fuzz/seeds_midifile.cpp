// Writes the starting corpus of fuzz_midifile into a folder: the track bytes, headers and track layouts of
// the MIDI file tests, and a file made by the writer.   Usage: seeds_midifile FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DivoDavuza/MidiFile.h"
#include "engine_midifile/midifile_cases.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const smf_test::Bytes& bytes) {
    std::ofstream(folder / (name + ".mid"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A drum pattern as the export writes it: tempo and a text in track 0, notes in track 1.
void WriteExportedPattern(const std::filesystem::path& path) {
    MidiFileHandle* file = nullptr;
    int format = 0;
    if (OpenMidiFile(&file, path.c_str(), &format, 'w') != 0)
        return;
    WriteMidiMeta(file, 0, 0x51, "\x07\xA1\x20", 0);
    WriteMidiMeta(file, 0, 0x7F, "Ostrel Tamboro", 0);
    SetMidiDivision(file, 384);
    smf_test::Records notes;
    for (BYTE i = 0; i < 32; ++i)
        notes.push_back(smf_test::Event(i % 4 == 0 ? 0 : 96, i % 2 ? 0x89 : 0x99, BYTE(36 + i % 16), 100));
    WriteMidiEvents(file, 1, notes.data(), DWORD(notes.size()));
    CloseMidiFile(&file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const smf_test::DecodeCase& c : smf_test::kDecodeCases)
        WriteSeed(folder, std::string("track-") + c.name, smf_test::SingleTrackFile(c.events, c.endOfTrack));
    for (const smf_test::HeaderCase& c : smf_test::kHeaderCases)
        WriteSeed(folder, std::string("header-") + c.name, c.image);
    for (const smf_test::LocateCase& c : smf_test::kLocateCases)
        WriteSeed(folder, std::string("tracks-") + c.name, c.image);
    WriteSeed(folder, "tracks-AcrossBlocksWithLengths", smf_test::FileWithSecondTrackAt(8190, true));
    WriteSeed(folder, "tracks-AcrossBlocksBySearch", smf_test::FileWithSecondTrackAt(8212, false));
    WriteExportedPattern(folder / "written-pattern.mid");
    return 0;
}
