// Render requests that arrive while a file loads deliver silence; a setup load leaves the transport, the
// pattern and its position as they were. The loads are caught in the middle through the message box that
// the wave reader shows for a broken wave of the kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

constexpr int kBlock = 256;

bool AllZero(const std::vector<SHORT>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](SHORT s) { return s == 0; });
}

// Both channels of one block, as the host asks for them.
std::vector<SHORT> RenderBlock(EngineRig& rig, int position) {
    std::vector<SHORT> left(kBlock), right(kBlock);
    rig.Render(0, position, left);
    rig.Render(1, position, right);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Renders on from a position until something sounds; the position where it did, or -1.
int FirstSoundingBlock(EngineRig& rig, int from, int to) {
    for (int position = from; position < to; position += kBlock)
        if (!AllZero(RenderBlock(rig, position)))
            return position;
    return -1;
}

class LoadingSilence : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string loud = folder.Path("waves/loud.wav");
        WriteWaveFile(loud, std::vector<SHORT>(4000, 12000), 2, 44100);
        WriteCutShortWave(broken);
        rig.LoadWave(1, loud);
        CopyBoundedText(rig.split(0).wavePath, broken.c_str());
        rig.split(0).waveState = WAVE_STATE_LOADED; // a kit that names the broken wave
        rig.split(0).inUse = 1;
        ASSERT_EQ(rig.engine->SaveSetupFile(kit.c_str()), 1);
        rig.split(0).waveState = WAVE_STATE_NONE;
        rig.SetPattern(pattern);
        rig.engine->StartTransport();
    }

    // Renders both channels of one block from another thread while the loader waits in a message box.
    void RenderWhenABoxShows(int position) {
        boxes.onShow = [this, position](const platform::MessageBoxRequest&) {
            std::thread renderer([this, position] {
                for (int channel = 0; channel < 2; ++channel) {
                    std::vector<SHORT> samples(kBlock, 0x5A5A);
                    answersDuringLoad.push_back(rig.Render(channel, position, samples));
                    samplesDuringLoad.push_back(samples);
                }
            });
            renderer.join();
        };
    }

    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
    std::string broken = folder.Path("waves/broken.wav");
    std::string kit = folder.Path("kits/kit.tsq");
    std::vector<PatternEvent> pattern = {NoteEvent(0, 0, 0x90, 37, 127), NoteEvent(0, 768, 0x90, 37, 127)};
    std::vector<int> answersDuringLoad;
    std::vector<std::vector<SHORT>> samplesDuringLoad;
};

TEST_F(LoadingSilence, ASetupLoadIsSilentAndKeepsTransportAndPattern) {
    ASSERT_FALSE(AllZero(RenderBlock(rig, 0))); // the pattern sounds
    const double position = rig.state->sequencer.position;

    RenderWhenABoxShows(kBlock);
    ASSERT_EQ(rig.engine->LoadSetupFile(kit.c_str()), 1);
    ASSERT_EQ(answersDuringLoad.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(answersDuringLoad[i], 1);
        EXPECT_TRUE(AllZero(samplesDuringLoad[i])) << "channel " << i;
    }
    EXPECT_EQ(rig.state->sequencer.transport, TRANSPORT_PLAYING);
    EXPECT_EQ(rig.state->sequencer.position, position);
    const std::vector<PatternEvent> after = rig.Pattern();
    ASSERT_EQ(after.size(), pattern.size());
    for (std::size_t k = 0; k < pattern.size(); ++k)
        EXPECT_EQ(after[k].Message(), pattern[k].Message());
    EXPECT_EQ(rig.engine->loading, 0);

    // The loaded kit plays on: the note at the second beat (frame 44100) sounds.
    const int sounding = FirstSoundingBlock(rig, 2 * kBlock, 46000);
    EXPECT_GE(sounding, 44100 - kBlock);
    EXPECT_LE(sounding, 44100);
}

TEST_F(LoadingSilence, AnInstanceStateLoadIsSilent) {
    HMMIO stream = mmioOpenMemory();
    rig.split(0).waveState = WAVE_STATE_LOADED;
    ASSERT_EQ(rig.engine->WriteProjectRiff(stream, 1), 1);
    rig.split(0).waveState = WAVE_STATE_NONE;
    ASSERT_FALSE(AllZero(RenderBlock(rig, 0)));

    RenderWhenABoxShows(kBlock);
    mmioSeek(stream, 0, SEEK_SET);
    ASSERT_EQ(rig.engine->ReadProjectRiff(stream), 1);
    mmioClose(stream, 0);
    ASSERT_EQ(answersDuringLoad.size(), 2u);
    EXPECT_TRUE(AllZero(samplesDuringLoad[0]));
    EXPECT_TRUE(AllZero(samplesDuringLoad[1]));
    EXPECT_EQ(rig.Pattern().size(), pattern.size());
}

// A second loader on the same instance (an editor's drop while the host loads a kit) waits for the first: it
// can neither clear the loading flag under it nor rewrite splits with it.
TEST_F(LoadingSilence, ALoaderStartedDuringAnotherWaitsForItsEnd) {
    const std::string dropped = folder.Path("waves/dropped.wav");
    WriteWaveFile(dropped, std::vector<SHORT>(400, 3000), 2, 44100);
    std::atomic<bool> dropDone{false};
    std::thread dropper;
    bool stillLoading = false;
    bool silent = false;
    boxes.onShow = [&](const platform::MessageBoxRequest&) {
        dropper = std::thread([&] {
            rig.engine->LoadDroppedFile(1, dropped.c_str());
            dropDone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stillLoading = !dropDone && rig.engine->loading != 0;
        silent = AllZero(RenderBlock(rig, kBlock));
    };
    ASSERT_EQ(rig.engine->LoadSetupFile(kit.c_str()), 1);
    ASSERT_TRUE(dropper.joinable());
    dropper.join();
    EXPECT_TRUE(stillLoading) << "the drop ran while the kit was loading";
    EXPECT_TRUE(silent);
    EXPECT_TRUE(dropDone);
    EXPECT_STREQ(rig.split(1).wavePath, dropped.c_str()) << "the drop comes after the kit, over it";
    EXPECT_EQ(rig.engine->loading, 0);
}

} // namespace
