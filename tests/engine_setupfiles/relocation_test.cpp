// Waves that moved: a kit saved elsewhere (Windows paths, another drive) finds its waves below the content
// folder or anywhere below the plug-in's folder, never in a FIFO of the same name; a wave found nowhere
// leaves the split as "no wavefile".
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "HostileFiles.h"
#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

using casenames::PrintTo;

struct RelocationCase {
    const char* name;
    std::string stored;               // the wave path the kit holds
    const char* fileOnDisk;           // where the wave is now, below the scratch folder ("" for nowhere)
    const char* expectedPath;         // the split's wave path after loading, below the scratch folder
    const char* fifoOnDisk = nullptr; // a FIFO of the wave's name, below the scratch folder
};

const RelocationCase kCases[] = {
    {"BelowAFolderNamedTamboro", "D:\\Old\\Tamboro\\Kit1\\kick.wav", "out/Tamboro/Kit1/kick.wav",
     "out/Tamboro/Kit1/kick.wav"},
    {"BelowAFolderEndingInTamboroInAnyCase", "C:\\Users\\me\\MyTAMBORO\\Snares\\snare.wav",
     "out/Tamboro/Snares/snare.wav", "out/Tamboro/Snares/snare.wav"},
    {"ForwardSlashes", "/mnt/old/Tamboro/Kit2/tom.wav", "out/Tamboro/Kit2/tom.wav",
     "out/Tamboro/Kit2/tom.wav"},
    {"FoundBelowThePluginFolder", "D:\\Samples\\hat.wav", "out/extra/deep/hat.wav", "out/extra/deep/hat.wav"},
    {"MovedWithinTheContentFolderAndRenamedInCase", "D:\\Old\\Tamboro\\Kit9\\clap.wav",
     "out/Tamboro/Other/CLAP.WAV", "out/Tamboro/Other/CLAP.WAV"},
    {"Deleted", "D:\\Old\\Tamboro\\Kit1\\gone.wav", "", ""},
    {"NoFolderAtAll", "rim.wav", "", ""},
    {"ContentFolderAndTailTooLongForAPath", "D:\\Tamboro\\" + std::string(240, 'x') + ".wav", "", ""},
    {"OnlyAFifoOfThatName", "D:\\Old\\Tamboro\\Kit1\\fifo.wav", "", "", "out/Tamboro/Kit1/fifo.wav"},
    {"AFifoOfThatNameIsPassedOver", "D:\\Samples\\hat.wav", "out/a/hat.wav", "out/a/hat.wav",
     "out/b/hat.wav"},
};

class Relocation : public ::testing::TestWithParam<RelocationCase> {};

TEST_P(Relocation, FindsTheWaveOrGivesTheSplitUp) {
    const RelocationCase& row = GetParam();
    ScratchFolder folder;
    MessageBoxLog boxes;
    if (*row.fileOnDisk != '\0')
        WriteWaveFile(folder.Path(row.fileOnDisk), RampSamples(40, 5), 2, 44100);
    if (row.fifoOnDisk != nullptr)
        hostile::MakeFifo(folder.Path(row.fifoOnDisk));

    // A kit saved on another machine: the split holds a wave and its stored path.
    EngineRig saved(folder);
    Split& stored = saved.split(6);
    CopyBoundedText(stored.wavePath, row.stored.c_str());
    CopyBoundedText(stored.name, "Stored");
    stored.waveState = WAVE_STATE_LOADED;
    stored.inUse = 1;
    HMMIO stream = mmioOpenMemory();
    ASSERT_EQ(saved.engine->WriteProjectRiff(stream, 1), 1);
    saved.split(6).waveState = WAVE_STATE_NONE;

    EngineRig loaded(folder);
    const std::string waveFolderBefore = loaded.engine->waveFolder;
    ASSERT_TRUE(hostile::EndsWithin(hostile::kPromptly, [&] {
        mmioSeek(stream, 0, SEEK_SET);
        loaded.engine->ReadProjectRiff(stream);
    }));
    mmioSeek(stream, 0, SEEK_SET);
    ASSERT_EQ(loaded.engine->ReadProjectRiff(stream), 1);
    mmioClose(stream, 0);
    const Split& split = loaded.split(6);
    if (*row.expectedPath != '\0') {
        const std::string expected = folder.Root() + "/" + row.expectedPath;
        EXPECT_EQ(std::string(split.wavePath), expected);
        EXPECT_EQ(split.waveState, WAVE_STATE_LOADED);
        ASSERT_NE(split.waveData, nullptr);
        EXPECT_EQ(split.waveSize, 160u);
        EXPECT_EQ(std::string(split.wavePath + split.fileNameOffset),
                  expected.substr(expected.rfind('/') + 1));
        EXPECT_EQ(std::string(loaded.engine->waveFolder), expected.substr(0, expected.rfind('/') + 1));
        EXPECT_STREQ(split.name, "Stored");
    } else {
        EXPECT_STREQ(split.wavePath, "no wavefile");
        EXPECT_STREQ(split.name, "No wavefile");
        EXPECT_EQ(split.waveState, WAVE_STATE_NONE);
        EXPECT_EQ(split.waveData, nullptr);
        EXPECT_EQ(split.inUse, 0u);
        EXPECT_EQ(split.keyLow, 0);
        EXPECT_EQ(split.keyHigh, 127);
        EXPECT_EQ(split.rootKey, 60);
        EXPECT_EQ(std::string(loaded.engine->waveFolder), waveFolderBefore);
    }
    EXPECT_TRUE(boxes.shown.empty()); // relocation is silent
}

INSTANTIATE_TEST_SUITE_P(Waves, Relocation, ::testing::ValuesIn(kCases), casenames::RowName());

// A wave still where the kit says is loaded from there; the wave folder stays as it was.
TEST(RelocationTest, AWaveWhereTheKitSaysIsNotMoved) {
    ScratchFolder folder;
    const std::string path = folder.Path("waves/kick.wav");
    WriteWaveFile(path, RampSamples(40, 5), 2, 44100);
    WriteWaveFile(folder.Path("out/Tamboro/waves/kick.wav"), RampSamples(10, 5), 2, 44100);
    EngineRig rig(folder);
    const std::string waveFolderBefore = rig.engine->waveFolder;
    CopyBoundedText(rig.split(0).wavePath, path.c_str());
    rig.split(0).waveState = WAVE_STATE_LOADED;
    rig.engine->LoadSplitWave(0);
    EXPECT_EQ(std::string(rig.split(0).wavePath), path);
    EXPECT_EQ(rig.split(0).waveSize, 160u);
    EXPECT_EQ(rig.split(0).waveRate, 44100u);
    EXPECT_EQ(std::string(rig.engine->waveFolder), waveFolderBefore);
}

} // namespace
