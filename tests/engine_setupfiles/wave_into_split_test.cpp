// A wave file loaded into a split (as a dropped wave is): the split's name, path and wave fields, the memory
// count of its blocks, and files that cannot be loaded, which leave the split as it was.
#include <gtest/gtest.h>

#include <cstdint>

#include "CaseNames.h"
#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/WaveReader.h"
#include "setupfiles_rig.h"

namespace {

constexpr int kDropFlags = 20; // load, as a one-shot without release

// SetUp puts 25 stereo frames (100 bytes, samples from 10) into split 4 as "First". It then clears
// the log so each test counts only its own boxes.
class WaveIntoSplit : public ::testing::Test {
  public:
    void SetUp() override {
        WriteWaveFile(first, RampSamples(25, 10), 2, 44100);
        rig.LoadWave(4, first);
        boxes.shown.clear();
    }

    // 100 stereo frames give 400 data bytes. Dropping the last 40 leaves a data chunk that
    // declares more than the file holds.
    std::string BrokenWave() {
        const std::string path = folder.Path("waves/broken.wav");
        WriteWaveFile(path, RampSamples(100, 0), 2, 44100);
        std::vector<BYTE> bytes = ReadBytes(path);
        bytes.resize(bytes.size() - 40);
        WriteBytes(path, bytes);
        return path;
    }

    std::string FloatWave() {
        const std::string path = folder.Path("waves/float.wav");
        WriteWaveFile(path, RampSamples(100, 0), 2, 44100);
        std::vector<BYTE> bytes = ReadBytes(path);
        // Byte 20 is the fmt chunk's format tag: 12 bytes of RIFF header and 8 of fmt header come
        // before it.
        bytes[20] = 3; // format tag 3: IEEE float
        WriteBytes(path, bytes);
        return path;
    }

    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    std::string first = folder.Path("waves/first.wav");
};

// 60 stereo frames give 120 samples (-30 to 89) and 240 bytes. pan starts at 0 so the check can
// see the load set 400. The name is the title with its first letter raised, cut to fit.
TEST_F(WaveIntoSplit, TakesTheFilesTitlePathAndData) {
    const std::string path = folder.Path("waves/a_very_long_wave_file_name.wav");
    WriteWaveFile(path, RampSamples(60, -30), 2, 44100);
    Split& split = rig.split(7);
    split.pan = 0;
    ASSERT_EQ(rig.engine->LoadWaveIntoSplit(&split, kDropFlags, path.c_str()), 1);
    split.waveState = WAVE_STATE_LOADED;             // as the drop does: the split owns the wave now
    EXPECT_STREQ(split.name, "A_very_long_wave_fi"); // 19 characters and the terminator
    EXPECT_EQ(std::string(split.wavePath), path);
    EXPECT_STREQ(split.wavePath + split.fileNameOffset, "a_very_long_wave_file_name.wav");
    EXPECT_EQ(split.waveSize, 240u);
    EXPECT_EQ(split.waveRate, 44100u);
    EXPECT_EQ(split.waveFlags, WAVE_FLAG_ONE_SHOT);
    EXPECT_EQ(split.releaseTime, 0);
    EXPECT_EQ(split.pan, 400);
    const SHORT* samples = reinterpret_cast<const SHORT*>(split.waveData);
    EXPECT_EQ(samples[0], -30);
    EXPECT_EQ(samples[119], -30 + 119);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WaveIntoSplit, ReplacesTheSplitsWave) {
    const std::string second = folder.Path("waves/second.wav");
    WriteWaveFile(second, RampSamples(80, 500), 2, 44100);
    ASSERT_EQ(rig.engine->LoadWaveIntoSplit(&rig.split(4), kDropFlags, second.c_str()), 1);
    // 80 stereo frames give 320 bytes.
    EXPECT_EQ(rig.split(4).waveSize, 320u);
    EXPECT_EQ(reinterpret_cast<const SHORT*>(rig.split(4).waveData)[0], 500);
    EXPECT_STREQ(rig.split(4).name, "Second");
}

using casenames::PrintTo;
// Wave blocks go back through the allocator that counted them: a wave loaded, replaced and unloaded leaves
// the wave memory type's count where it was.
TEST_F(WaveIntoSplit, ReleasedWavesLeaveTheWaveMemoryCountAsItWas) {
    // The count is read before and after each step: a load raises it, loading the same file again
    // over it leaves it level, and unloading brings it back to the start.
    const std::uint32_t before = GetMemTypeBytes(MEMTYPE_WAVE);
    const std::string second = folder.Path("waves/second.wav");
    WriteWaveFile(second, RampSamples(80, 500), 2, 44100);
    rig.LoadWave(5, second);
    const std::uint32_t loaded = GetMemTypeBytes(MEMTYPE_WAVE);
    EXPECT_GT(loaded, before);
    ASSERT_EQ(rig.engine->LoadWaveIntoSplit(&rig.split(5), kDropFlags, second.c_str()), 1);
    EXPECT_EQ(GetMemTypeBytes(MEMTYPE_WAVE), loaded);
    rig.engine->UnloadSplitWave(&rig.split(5));
    EXPECT_EQ(GetMemTypeBytes(MEMTYPE_WAVE), before);
}

struct RefusedCase {
    const char* name;
    // A fixture method that writes the refused file; it is called on the running test's fixture so
    // the file lands in its scratch folder.
    std::string (WaveIntoSplit::*file)();
    int flags;
    std::vector<std::string> texts;
};

class RefusedWave : public WaveIntoSplit, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWave, LeavesTheSplitAsItWas) {
    const RefusedCase& row = GetParam();
    Split& split = rig.split(4);
    const BYTE* data = split.waveData;
    const std::string path = (this->*row.file)();
    // Every row must be refused, leaving split 4 with the 100-byte wave, name and path from SetUp.
    EXPECT_EQ(rig.engine->LoadWaveIntoSplit(&split, row.flags, path.c_str()), 0);
    EXPECT_EQ(split.waveData, data);
    EXPECT_EQ(split.waveSize, 100u);
    EXPECT_STREQ(split.name, "First");
    EXPECT_EQ(std::string(split.wavePath), first);
    ASSERT_EQ(boxes.shown.size(), row.texts.size());
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        EXPECT_EQ(boxes.shown[i].text, row.texts[i]);
        EXPECT_EQ(boxes.shown[i].caption, "DivoDavuza");
    }
}

// A float wave is refused with one box. A cut-short wave shows two boxes in order. With flags 16
// (20 less 4), the same cut file is refused with no box at all.
const RefusedCase kRefused[] = {
    {"NotPcm",
     &WaveIntoSplit::FloatWave,
     kDropFlags,
     {"The selected Wave file is not a PCM encoded file and cannot be opened by this application."}},
    {"DataCutShort",
     &WaveIntoSplit::BrokenWave,
     kDropFlags,
     {"Unknown wavefile-open error!", "Unknown waveformat or file to large for memory!"}},
    {"NotAskedToLoad", &WaveIntoSplit::BrokenWave, 16, {}},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedWave, ::testing::ValuesIn(kRefused), casenames::RowName());

TEST_F(WaveIntoSplit, AFailureUnloadsTheSplitWhenItAsksForThat) {
    Split& split = rig.split(4);
    // With unloadOnFailure set, a failed load frees the split's old wave instead of keeping it.
    split.unloadOnFailure = 1;
    EXPECT_EQ(rig.engine->LoadWaveIntoSplit(&split, kDropFlags, BrokenWave().c_str()), 0);
    EXPECT_EQ(split.waveData, nullptr);
    EXPECT_EQ(split.waveSize, 0u);
}

} // namespace
