// Writes the starting corpus of fuzz_project_riff into a folder: instance states and setup files written by
// the engine, and the hand-made forms of the setup-file tests.   Usage: seeds_project_riff FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DivoDavuza/DivoDavuza.h"
#include "engine_setupfiles/form_image.h"
#include "platform/kernel.h"
#include "platform/mmio.h"
#include "platform/msgbox.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const ByteVector& bytes) {
    std::ofstream(folder / (name + ".quav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Serialises the engine through WriteProjectRiff into a memory stream and copies the bytes into a
// ByteVector before the stream is closed; withEvents is passed on as given, 1 or 0 in the seeds.
ByteVector StateOf(DivoDavuza& engine, int withEvents) {
    HMMIO stream = mmioOpenMemory();
    engine.WriteProjectRiff(stream, withEvents);
    const auto bytes = mmioMemoryBytes(stream);
    ByteVector state(bytes.begin(), bytes.end());
    mmioClose(stream, 0);
    return state;
}

// The engine is set up with the same InitSetup and InitMixer calls as in fuzz_project_riff, but
// without InitNoteLists.
void WriteEngineSeeds(const std::filesystem::path& folder) {
    SetupState state;
    DivoDavuza engine;
    engine.setup = &state;
    engine.InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    engine.InitMixer(kMaxMixerTracks, 20000);
    WriteSeed(folder, "state-default", StateOf(engine, 1));
    WriteSeed(folder, "state-no-events", StateOf(engine, 0));

    // A kit saved elsewhere: a wave stored with a Windows path, set volumes and track effects, a pattern.
    Split& split = state.splits[3];
    // Split 3 is marked loaded with a Windows-style path, though no wave data is read for it.
    CopyBoundedText(split.wavePath, "D:\\Old\\Tamboro\\Kit1\\kick.wav");
    split.waveState = WAVE_STATE_LOADED;
    split.inUse = 1;
    engine.SetSplitVolume(3, 16384);
    engine.SetSplitPan(3, 700);
    engine.SetSplitCutoff(3, 5000);
    engine.SetSplitResonance(3, 6.0f);
    engine.SetSplitDistortion(3, 9000);
    // Three pattern events are written straight into the sequencer, and count is set to match by
    // hand.
    PatternSequencer& sequencer = state.sequencer;
    sequencer.events[0] = PatternEvent{0, 0, 0, 0, 0x90, 39, 100, 0};
    sequencer.events[1] = PatternEvent{0, 0, 384, 0, 0x80, 39, 0, 0};
    sequencer.events[2] = PatternEvent{1, 0, 96, 0, 0x90, 40, 127, 0};
    sequencer.count = 3;
    WriteSeed(folder, "state-kit-and-pattern", StateOf(engine, 1));
    // The same kit is also saved as a whole setup file beside the stream seeds.
    engine.WriteSetupFile((folder / "setup-file.quav").c_str());

    // The wave state goes back to none, and the sequencer's event buffer and lock are released
    // before the engine and its state leave scope.
    split.waveState = WAVE_STATE_NONE;
    engine.FreeEventBuffer(&sequencer);
    CloseHandle(sequencer.lock);
}

void WriteHandMadeSeeds(const std::filesystem::path& folder) {
    const ByteVector project = Chunk("PROJ", ByteVector(4, 0));
    // A split chunk holds the default image of split i, cut or padded with 0xAB to size bytes; the
    // seeds use 652, and also 700 and 100.
    auto split = [](int i, std::size_t size) {
        ByteVector data = DefaultSplitImage(i).bytes;
        data.resize(size, 0xAB);
        return Chunk("SPLT", data);
    };
    auto wave = [](int i) {
        const ByteVector image = DefaultSplitImage(i).bytes;
        // A WAVI chunk holds the default split image's bytes from offset 648 to its end.
        return Chunk("WAVI", ByteVector(image.begin() + 648, image.end()));
    };
    const ByteVector info = Chunk("STNF", SetupInfoImage(120.0, 2, 1536, 20, 0, 16, 0));
    const ByteVector events = Chunk("MBUF", EventImage(PatternEvent{0, 0, 0, 0, 0x90, 36, 100, 0}));
    WriteSeed(folder, "bank-of-three",
              Form("QUAV", {project, List("STPS", {List("STUP", {split(0, 652), wave(0)}),
                                                   List("STUP", {split(1, 652), info}),
                                                   List("STUP", {split(2, 652), wave(2), events})})}));
    WriteSeed(folder, "long-and-short-splits",
              Form("QUAV", {project, List("STUP", {split(0, 700), split(1, 100), wave(1), info})}));
    std::vector<ByteVector> many;
    // Split indices run 0 to 15, and then 0 again, so the seventeenth chunk repeats the first.
    for (int i = 0; i < 17; ++i)
        many.push_back(split(i % 16, 652));
    WriteSeed(folder, "seventeen-splits", Form("QUAV", {project, List("STUP", many)}));
    // An unknown JUNK chunk, a 13-byte MBUF and a wave chunk placed before its split test the
    // reader's handling of order and of strange chunks.
    WriteSeed(
        folder, "odd-and-unknown-chunks",
        Form("QUAV", {Chunk("JUNK", {1, 2, 3}),
                      List("STUP", {wave(0), Chunk("MBUF", ByteVector(13, 0x90)), split(0, 652), info})}));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Every message box the engine raises is answered with IDOK, so none waits for a user.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    WriteEngineSeeds(folder);
    WriteHandMadeSeeds(folder);
    return 0;
}
