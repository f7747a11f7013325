// Setup files (drum kits): volumes in file units, the track-assignment flag, what a load keeps from before,
// banks of setups, and saves and loads that fail without changing anything.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <thread>

#include "CaseNames.h"
#include "HostileFiles.h"
#include "form_image.h"
#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

// Where a setup file keeps a word of split i's WAVI bytes (image offset 648 on).
std::size_t WaveInfoWordOffset(int split, std::size_t imageOffset) {
    // The formula takes 36 bytes ahead of split 0, 736 bytes per split and the WAVI bytes 660 into
    // a split after an 8-byte chunk header. For example, split 1 at image offset 660 gives 36 +
    // 736 + 660 + 8 + 12 = 1452. The same formula is used on a project RIFF stream elsewhere in
    // this file, so that stream must share the layout.
    return 36 + 736 * std::size_t(split) + 660 + 8 + (imageOffset - 648);
}

// Reads a little-endian 32-bit word; the cast to LONG keeps the sign, so bytes 24 FA FF FF read as
// -1500. at() throws std::out_of_range on a file too short, so the test fails instead of reading
// past the end.
LONG WordAt(const std::vector<BYTE>& bytes, std::size_t offset) {
    return LONG(DWORD(bytes.at(offset)) | DWORD(bytes.at(offset + 1)) << 8 |
                DWORD(bytes.at(offset + 2)) << 16 | DWORD(bytes.at(offset + 3)) << 24);
}

// Members are built in declaration order: the log is installed before the rig is built, and the
// rig gets a folder that already exists. The wave paths are below out/Tamboro/, the rig's content
// folder.
class SetupFileTest : public ::testing::Test {
  protected:
    // Splits 0–2 get waves of 50, 70 and 30 stereo 16-bit frames (200, 280 and 120 bytes).
    // LoadWave throws if a wave does not load, so no test runs with those splits empty.
    void SetUp() override {
        WriteWaveFile(kick, RampSamples(50, 100), 2, 44100);
        WriteWaveFile(snare, RampSamples(70, -300), 2, 44100);
        WriteWaveFile(hat, RampSamples(30, 7000), 2, 44100);
        rig.LoadWave(0, kick);
        rig.LoadWave(1, snare);
        rig.LoadWave(2, hat);
    }

    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    std::string kick = folder.Path("out/Tamboro/Kit/kick.wav");
    std::string snare = folder.Path("out/Tamboro/Kit/snare.wav");
    std::string hat = folder.Path("out/Tamboro/Kit/hat.wav");
    std::string kit = folder.Path("kits/first.tsq");
};

using casenames::PrintTo;

// volume is the live split value, stored is the word expected in the file, and readBack is what a
// fresh rig holds after loading that file.
struct VolumeCase {
    const char* name;
    LONG volume;
    LONG stored;
    LONG readBack;
};

// The rows fit a linear scale of 3000 file steps over 32768 live units, about 11 units a step. So
// 1 is stored as -2999 and comes back as 11, not 1.
const VolumeCase kVolumeCases[] = {
    {"Unity", 32768, 0, 32768},
    {"Half", 16384, -1500, 16384},
    {"Muted", 0, -3000, 0},
    {"Quietest", 1, -2999, 11},
};

class SetupFileVolume : public SetupFileTest, public ::testing::WithParamInterface<VolumeCase> {};

// A round trip through a file and a second rig, with the saving rig's live value checked in
// between.
TEST_P(SetupFileVolume, IsStoredInFileUnitsAndReadBack) {
    const VolumeCase& row = GetParam();
    rig.engine->SetSplitVolume(1, row.volume);
    ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    EXPECT_EQ(rig.split(1).volume, row.volume); // the live split never holds file units
    // The WAVI word at image offset 660 of split 1 is where the file-unit volume is expected.
    EXPECT_EQ(WordAt(ReadBytes(kit), WaveInfoWordOffset(1, 660)), row.stored);

    EngineRig loaded(folder);
    ASSERT_EQ(loaded.engine->LoadSetupFile(kit.c_str()), 1);
    EXPECT_EQ(loaded.split(1).volume, row.readBack);
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Volumes, SetupFileVolume, ::testing::ValuesIn(kVolumeCases), casenames::RowName());

// SetUp loads waves only into splits 0–2, so split 7 has none and its 20000 is written raw. The
// second half writes an instance state with WriteProjectRiff, where split 1's 16384 must also stay
// raw.
TEST_F(SetupFileTest, OnlySplitsWithAWaveUseFileUnitsAndAnInstanceStateNever) {
    rig.engine->SetSplitVolume(7, 20000); // no wave
    rig.engine->SetSplitVolume(1, 16384);
    ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    EXPECT_EQ(WordAt(ReadBytes(kit), WaveInfoWordOffset(7, 660)), 20000);
    EngineRig loaded(folder);
    ASSERT_EQ(loaded.engine->LoadSetupFile(kit.c_str()), 1);
    EXPECT_EQ(loaded.split(7).volume, 20000);

    HMMIO stream = mmioOpenMemory();
    ASSERT_EQ(rig.engine->WriteProjectRiff(stream, 1), 1);
    const auto state = mmioMemoryBytes(stream);
    EXPECT_EQ(WordAt(std::vector<BYTE>(state.begin(), state.end()), WaveInfoWordOffset(1, 660)), 16384);
    mmioClose(stream, 0);
}

// The render thread reads split volumes while a kit is saved: it must never see file units.
TEST_F(SetupFileTest, SavingNeverChangesALiveVolume) {
    rig.engine->SetSplitVolume(1, 16384);
    // seenOther starts at the only value expected, so any other value the reader sees replaces it
    // and fails the final check.
    std::atomic<bool> saving{true};
    std::atomic<LONG> seenOther{16384};
    std::thread reader([&] {
        while (saving.load()) {
            // atomic_ref gives the reader a race-free load of the plain field while saves run on
            // the main thread. Thirty saves give it many chances to catch a value changed for the
            // length of a save.
            const LONG volume = std::atomic_ref<LONG>(rig.split(1).volume).load(std::memory_order_relaxed);
            if (volume != 16384)
                seenOther = volume;
        }
    });
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    saving = false;
    reader.join();
    EXPECT_EQ(seenOther.load(), 16384);
}

// Split 1 gets track 9 and split 2 gets -1, so one split keeps a chosen track and one has none
// live.
TEST_F(SetupFileTest, LoadKeepsLoopAndSwingAndMarksTheSetupUnmodified) {
    rig.split(1).mixerTrack = 9;
    rig.split(2).mixerTrack = -1;
    ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    EXPECT_NE(rig.split(0).setupFlags & SETUP_FLAG_TRACKS_SAVED, 0u);
    EXPECT_EQ(rig.split(2).mixerTrack, -1); // only the file gets a track for it
    const std::vector<BYTE> bytes = ReadBytes(kit);
    // The byte count is the fixed size expected for this kit.
    EXPECT_EQ(bytes.size(), 14308u);
    // Bit 0x8 of the word at file offset 36 + 8 + 600 is the track-assignment flag; a later test
    // clears it there.
    EXPECT_EQ(WordAt(bytes, 36 + 8 + 600) & 0x8, 0x8);
    // Split 2 had track -1 live, but the file holds 2, its own index.
    EXPECT_EQ(WordAt(bytes, WaveInfoWordOffset(2, 712)), 2);

    EngineRig loaded(folder);
    // The loaded rig's loop, swing and modified flag are set before the load, so the checks show
    // the load keeps the first two and clears the third.
    loaded.state->info.loopLength = 6144;
    loaded.state->info.swing = 10;
    loaded.state->info.modified = 1;
    ASSERT_EQ(loaded.engine->LoadSetupFile(kit.c_str()), 1);
    EXPECT_EQ(loaded.state->info.loopLength, 6144u);
    EXPECT_EQ(loaded.state->info.swing, 10u);
    EXPECT_EQ(loaded.state->info.modified, 0u);
    EXPECT_STREQ(loaded.state->setupPath, kit.c_str());
    EXPECT_STREQ(loaded.state->setupName, "first.tsq");
    EXPECT_EQ(loaded.split(1).mixerTrack, 9);
    EXPECT_EQ(loaded.split(2).mixerTrack, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.split(i).waveState, WAVE_STATE_LOADED);
        EXPECT_EQ(loaded.split(i).rootKey, 36 + i);
        EXPECT_EQ(loaded.split(i).keyLow, 36 + i);
        EXPECT_EQ(loaded.split(i).keyHigh, 36 + i);
    }
    EXPECT_EQ(std::memcmp(loaded.split(1).waveData, rig.split(1).waveData, rig.split(1).waveSize), 0);
}

// A kit never changes the pattern, whatever the file holds: here an instance state, pattern and all, saved
// as a kit.
TEST_F(SetupFileTest, AKitWithAPatternChunkLeavesThePatternAlone) {
    // Two notes are saved through WriteProjectRiff and written out as a kit file. The pattern is
    // then replaced by kept, which the kit load must leave as the only event.
    rig.SetPattern({NoteEvent(0, 0, 0x90, 36, 100), NoteEvent(0, 384, 0x90, 37, 100)});
    HMMIO stream = mmioOpenMemory();
    ASSERT_EQ(rig.engine->WriteProjectRiff(stream, 1), 1);
    const auto state = mmioMemoryBytes(stream);
    WriteBytes(kit, std::vector<BYTE>(state.begin(), state.end()));
    mmioClose(stream, 0);
    const PatternEvent kept = NoteEvent(1, 96, 0x90, 38, 90);
    rig.SetPattern({kept});

    ASSERT_EQ(rig.engine->LoadSetupFile(kit.c_str()), 1);
    const std::vector<PatternEvent> pattern = rig.Pattern();
    ASSERT_EQ(pattern.size(), 1u);
    EXPECT_EQ(pattern[0].bar, kept.bar);
    EXPECT_EQ(pattern[0].tick, kept.tick);
    EXPECT_EQ(pattern[0].Message(), kept.Message());
}

TEST_F(SetupFileTest, WithoutTheTrackFlagLoadedSplitsGetTheirOwnTrack) {
    rig.split(1).mixerTrack = 9;
    ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    std::vector<BYTE> bytes = ReadBytes(kit);
    // Clears only the flag bit, leaving the other bits of that byte.
    bytes[36 + 8 + 600] &= BYTE(~0x8);
    WriteBytes(kit, bytes);
    EngineRig loaded(folder);
    ASSERT_EQ(loaded.engine->LoadSetupFile(kit.c_str()), 1);
    // With the flag off, split 1 gets track 1, its own index, not the saved 9.
    EXPECT_EQ(loaded.split(1).mixerTrack, 1);
}

// Split 0 holds kick, snare and hat in turn. Each save's bytes from offset 24 on become one entry
// of the STPS list, inside a QUAV form with a 4-byte zeroed PROJ chunk. Loading the bank must
// leave the third setup, so split 0 ends with hat.
TEST_F(SetupFileTest, ABankLeavesItsThirdSetupWithItsWaves) {
    std::vector<ByteVector> lists;
    for (const std::string& wave : {kick, snare, hat}) {
        rig.LoadWave(0, wave);
        ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
        const std::vector<BYTE> file = ReadBytes(kit);
        lists.emplace_back(file.begin() + 24, file.end());
    }
    const std::string bank = folder.Path("kits/bank.tsq");
    WriteBytes(bank, Form("QUAV", {Chunk("PROJ", ByteVector(4, 0)), List("STPS", lists)}));

    EngineRig loaded(folder);
    ASSERT_EQ(loaded.engine->LoadSetupFile(bank.c_str()), 1);
    EXPECT_STREQ(loaded.split(0).wavePath, hat.c_str());
    EXPECT_STREQ(loaded.split(0).name, "Hat");
    ASSERT_NE(loaded.split(0).waveData, nullptr);
    // 30 stereo 16-bit frames take 4 bytes each.
    EXPECT_EQ(loaded.split(0).waveSize, 30u * 4);
    EXPECT_EQ(std::memcmp(loaded.split(0).waveData, rig.split(0).waveData, 30 * 4), 0);
    EXPECT_EQ(loaded.split(1).waveState, WAVE_STATE_LOADED);
}

// The first save sets the path and name that the failed saves must keep.
TEST_F(SetupFileTest, AFailedSaveAnswersZeroAndKeepsThePathAndName) {
    ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
    const std::string missing = folder.Root() + "/no-such-folder/other.tsq";
    // The folder does not exist, so the save fails with one box captioned "error".
    EXPECT_EQ(rig.engine->SaveSetupFile(missing.c_str()), 0);
    EXPECT_STREQ(rig.state->setupPath, kit.c_str());
    EXPECT_STREQ(rig.state->setupName, "first.tsq");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "error");

    // A 300-character file name is refused too; only the path is checked here.
    const std::string tooLong = folder.Root() + "/" + std::string(300, 'k') + ".tsq";
    EXPECT_EQ(rig.engine->SaveSetupFile(tooLong.c_str()), 0);
    EXPECT_STREQ(rig.state->setupPath, kit.c_str());
}

struct FailedLoadCase {
    const char* name;
    const char* file;
    const char* text;
    const char* caption;
    // nullptr means no file is made: either the path stays missing or a SetUp wave is used.
    void (*make)(const std::string& path); // makes the file where the test needs one
};

// Only the WAVE file opens and is read, failing with a chunk-not-found box captioned "error". The
// missing file, the FIFO and the link to an endless device all give the engine's own load message.
const FailedLoadCase kFailedLoads[] = {
    {"MissingFile", "kits/missing.tsq", "Error while loading file !", "DivoDavuza", nullptr},
    {"AWaveFile", "out/Tamboro/Kit/kick.wav", "MIOERROR:\tCHUNKNOTFOUND", "error", nullptr},
    {"AFifo", "kits/fifo.tsq", "Error while loading file !", "DivoDavuza", hostile::MakeFifo},
    {"ALinkToAnEndlessDevice", "kits/zero.tsq", "Error while loading file !", "DivoDavuza",
     hostile::LinkToEndlessDevice},
};

class FailedLoad : public SetupFileTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, ShowsWhyAndKeepsTheKit) {
    const std::string path = folder.Path(GetParam().file);
    if (GetParam().make != nullptr)
        GetParam().make(path);
    // The first load must return within the time limit even from a FIFO or an endless device,
    // before the checked load runs.
    ASSERT_TRUE(hostile::EndsWithin(hostile::kPromptly, [&] { rig.engine->LoadSetupFile(path.c_str()); }));
    const BYTE* kickData = rig.split(0).waveData;
    // A known name, so the check below can tell that a failed load does not rename the setup.
    CopyBoundedText(rig.state->setupName, "current.tsq");
    EXPECT_EQ(rig.engine->LoadSetupFile(path.c_str()), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, GetParam().text);
    EXPECT_EQ(boxes.shown[0].caption, GetParam().caption);
    EXPECT_EQ(rig.split(0).waveData, kickData);
    EXPECT_EQ(rig.split(0).waveState, WAVE_STATE_LOADED);
    EXPECT_STREQ(rig.state->setupName, "current.tsq");
    // The engine's loading flag must be back to 0 after a failed load.
    EXPECT_EQ(rig.engine->loading, 0);
}

INSTANTIATE_TEST_SUITE_P(Loads, FailedLoad, ::testing::ValuesIn(kFailedLoads), casenames::RowName());

} // namespace
