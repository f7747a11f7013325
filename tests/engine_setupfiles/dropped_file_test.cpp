// A file dropped on a split row: a wave goes into the split (in use, loaded, the wave folder follows it), a
// wave that cannot be loaded leaves the split as it was, a MIDI file replaces the pattern, anything else
// changes nothing; the loading flag is down afterwards in every case.
#include <gtest/gtest.h>

#include "form_image.h"
#include "setupfiles_rig.h"

namespace {

class DroppedFile : public ::testing::Test {
  protected:
    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
};

TEST_F(DroppedFile, AWaveGoesIntoTheSplit) {
    const std::string path = folder.Path("drops/Clap.WAV");
    WriteWaveFile(path, RampSamples(30, 40), 2, 44100);
    rig.engine->LoadDroppedFile(9, path.c_str());
    const Split& split = rig.split(9);
    EXPECT_EQ(split.inUse, 1u);
    EXPECT_EQ(split.waveState, WAVE_STATE_LOADED);
    EXPECT_EQ(split.waveSize, 120u);
    EXPECT_STREQ(split.name, "Clap");
    EXPECT_EQ(std::string(rig.engine->waveFolder), folder.Root() + "/drops/");
    EXPECT_EQ(rig.engine->loading, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DroppedFile, AWaveThatCannotBeLoadedLeavesTheSplitAsItWas) {
    const std::string good = folder.Path("drops/good.wav");
    WriteWaveFile(good, RampSamples(30, 40), 2, 44100);
    rig.engine->LoadDroppedFile(9, good.c_str());
    const std::string missing = folder.Path("drops/missing.wav");
    rig.engine->LoadDroppedFile(9, missing.c_str());
    const Split& split = rig.split(9);
    EXPECT_EQ(split.waveState, WAVE_STATE_LOADED);
    EXPECT_EQ(split.keyLow, 45);
    EXPECT_EQ(std::string(split.wavePath), good);
    EXPECT_EQ(split.waveSize, 120u);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(rig.engine->loading, 0);
}

TEST_F(DroppedFile, OtherFilesAndSplitsOutsideTheSetupChangeNothing) {
    const std::string wave = folder.Path("drops/kick.wav");
    WriteWaveFile(wave, RampSamples(30, 40), 2, 44100);
    const std::string text = folder.Path("drops/notes.txt");
    WriteBytes(text, {'h', 'i'});
    rig.engine->LoadDroppedFile(16, wave.c_str());
    rig.engine->LoadDroppedFile(-1, wave.c_str());
    rig.engine->LoadDroppedFile(2, text.c_str());
    for (int i = 0; i < kMaxSplits; ++i)
        EXPECT_EQ(rig.split(i).waveState, WAVE_STATE_NONE);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(rig.engine->loading, 0);
}

// A small Standard MIDI File: format 0, 384 ticks per quarter, a note on key 38 (channel 10) at tick 384.
TEST_F(DroppedFile, AMidiFileBecomesThePattern) {
    const ByteVector track = {0x83, 0x00, 0x99, 38, 100, 0x60, 0x89, 38, 0, 0x00, 0xFF, 0x2F, 0x00};
    const ByteVector header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0x80};
    const ByteVector file =
        Join({header, ByteVector{'M', 'T', 'r', 'k', 0, 0, 0, BYTE(track.size())}, track});
    const std::string path = folder.Path("drops/groove.MID");
    WriteBytes(path, file);
    rig.engine->LoadDroppedFile(0, path.c_str());
    const std::vector<PatternEvent> pattern = rig.Pattern();
    ASSERT_FALSE(pattern.empty());
    EXPECT_EQ(pattern[0].data1, 38);
    EXPECT_EQ(pattern[0].tick, 384);
    EXPECT_EQ(rig.engine->loading, 0);
}

} // namespace
