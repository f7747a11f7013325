// Writes the starting corpus of fuzz_wave into a folder: the well-formed waves and the malformed files of the
// wave reader's tests.   Usage: seeds_wave FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine_wave/wave_cases.h"

namespace {

// Each seed becomes folder/name.wav.
void WriteSeed(const std::filesystem::path& folder, const std::string& name, const wave_test::Bytes& bytes) {
    std::ofstream(folder / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Every mix of 8 or 16 bits, 1 or 2 channels, 22050 or 44100 Hz, with or without loop, and
    // with chunksFirst on or off, gives 32 waves. Each passes 160 as the last argument and is
    // named like wave-16-2-44100-loop-chunks.
    for (WORD bits : {8, 16})
        for (WORD channels : {1, 2})
            for (DWORD rate : {22050, 44100})
                for (bool loop : {false, true})
                    for (bool chunksFirst : {false, true})
                        WriteSeed(folder,
                                  "wave-" + std::to_string(bits) + "-" + std::to_string(channels) + "-" +
                                      std::to_string(rate) + (loop ? "-loop" : "") +
                                      (chunksFirst ? "-chunks" : ""),
                                  wave_test::WellFormedWave(bits, channels, rate, loop, chunksFirst, 160));
    // A stereo 16-bit 44100 Hz looped wave, passing 1000 as the last argument instead of 160.
    WriteSeed(folder, "wave-loop-cut", wave_test::WellFormedWave(16, 2, 44100, true, false, 1000));
    // Each malformed case is written under its own name with a malformed- prefix.
    for (const wave_test::MalformedCase& c : wave_test::kMalformedCases)
        WriteSeed(folder, std::string("malformed-") + c.name, c.image);
    return 0;
}
