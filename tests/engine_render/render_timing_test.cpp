// Where pattern events sound in the rendered stream: on the frames their (swung) times map to, again after
// the wrap at the loop end, whatever the host's block size; and the positions that start the pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CaseNames.h"
#include "DivoDavuza/PatternSequencer.h"
#include "DivoDavuza/VoiceMixer.h"
#include "render_rig.h"

namespace {

// Frames of an interleaved stereo stream where either channel is not silent.
std::vector<int> SoundingFrames(const std::vector<SHORT>& stream) {
    std::vector<int> frames;
    for (size_t i = 0; i < stream.size(); i += 2)
        if (stream[i] != 0 || stream[i + 1] != 0)
            frames.push_back(int(i / 2));
    return frames;
}

// The frame, counted from the block start, where a chunk that ends at this tick ends: the mix is cut at
// trunc(bytes) raised to whole frames of 4 bytes, bytes being the tick's distance at 120 beats per minute.
int ChunkEndFrame(double tick, int blockStart) {
    const double framesPerTick = 60.0 * kHostRate / (kTicksPerBeat * 120.0);
    const double bytes = 4.0 * (tick * framesPerTick - blockStart);
    return blockStart + int(std::ceil(std::floor(bytes) / 4.0));
}

class ImpulsePatternTest : public ::testing::TestWithParam<int> {};

TEST_P(ImpulsePatternTest, ImpulsesSoundOnTheirFramesAndAgainAfterTheWrap) {
    RenderRig rig;
    rig.SetWave(0, ImpulseWave());
    rig.SetWave(1, ImpulseWave());
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(384, 1)});
    rig.Start();

    const int bar = 4 * kFramesPerBeatAt120; // 88200 frames, loop 1536 ticks
    const std::vector<SHORT> stream = rig.RenderStream(2 * bar + 30000, GetParam());
    const std::vector<int> expected = {0, 22050, bar, bar + 22050, 2 * bar, 2 * bar + 22050};
    EXPECT_EQ(SoundingFrames(stream), expected);
    for (int frame : expected) {
        EXPECT_GT(stream[size_t(frame) * 2], 0) << "frame " << frame;
        EXPECT_EQ(stream[size_t(frame) * 2], stream[size_t(frame) * 2 + 1]) << "frame " << frame;
    }
}

// 22050 starts blocks on the events; 441 and 30000 neither divide nor fit the 5000-frame mix chunk.
INSTANTIATE_TEST_SUITE_P(HostBlockFrames, ImpulsePatternTest,
                         ::testing::Values(256, 441, 512, 4096, 22050, 30000),
                         [](const auto& info) { return "Blocks" + std::to_string(info.param) + "Frames"; });

struct EventFrameCase {
    const char* name;
    DWORD tick;
    int swing;
    double swungTick; // the tick the swing rule gives
    int blockStart;
    int blockFrames;
};

void PrintTo(const EventFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class EventFrameTest : public ::testing::TestWithParam<EventFrameCase> {};

TEST_P(EventFrameTest, EventSoundsFromTheFrameItsSwungTimeMapsTo) {
    const EventFrameCase& c = GetParam();
    RenderRig rig;
    rig.SetWave(0, ImpulseWave());
    rig.state->info.swing = DWORD(c.swing);
    rig.SetPattern({NoteOnAt(c.tick, 0)});
    rig.Start();

    const RenderRig::Reply reply = rig.Request(0, c.blockStart, c.blockFrames);
    std::vector<int> sounding;
    for (int i = 0; i < c.blockFrames; ++i)
        if (reply.samples[i] != 0)
            sounding.push_back(c.blockStart + i);
    EXPECT_EQ(sounding, std::vector<int>{ChunkEndFrame(c.swungTick, c.blockStart)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventFrameTest,
    ::testing::Values(EventFrameCase{"SecondBeat", 384, 0, 384.0, 0, 30000},
                      EventFrameCase{"SecondBeatAtTheBlockStart", 384, 0, 384.0, 22050, 512},
                      EventFrameCase{"FullSwingMovesTheOffbeatTo144", 96, 100, 144.0, 0, 30000},
                      EventFrameCase{"FullSwingInALaterBlock", 96, 100, 144.0, 8192, 512},
                      EventFrameCase{"HalfSwing", 96, 50, 120.0, 0, 30000},
                      EventFrameCase{"SwingLeavesTheEighth", 192, 100, 192.0, 0, 30000},
                      // Tick 5 lies a ninth of a frame after frame 287: less than a byte of the mix ahead.
                      EventFrameCase{"EventLessThanAByteAfterTheBlockStart", 5, 0, 5.0, 287, 512},
                      EventFrameCase{"SameEventFromAnEarlierBlockStart", 5, 0, 5.0, 0, 512}),
    casenames::RowName());

class PatternStartTest : public ::testing::TestWithParam<int> {};

// A long wave keeps sounding unless all notes off releases it; its release time of 0 ends it at once.
TEST_P(PatternStartTest, APositionOnThePatternStartSilencesTheNotesFirst) {
    const int position = GetParam();
    RenderRig rig;
    rig.SetWave(0, std::vector<SHORT>(size_t(kHostRate) * 2 * 60, 1000));
    {
        DivoDavuza::LockScope lock(*rig.engine);
        rig.engine->HandleMidiMessage(NoteOnAt(0, 0).Message());
    }
    const bool onPatternStart = position % (4 * kFramesPerBeatAt120) == 0;
    const RenderRig::Reply reply = rig.Request(0, position, 256);
    EXPECT_EQ(reply.samples[0] == 0, onPatternStart);
    EXPECT_EQ(rig.engine->mixer->CountActiveVoices(), onPatternStart ? 0 : 1);
}

// 1852200 frames (21 bars) maps to tick 0 only when the position is computed without a rounding step.
INSTANTIATE_TEST_SUITE_P(SongPositions, PatternStartTest, ::testing::Values(0, 88200, 1852200, 88199, 22050),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

TEST(LoopLength, ZeroPlaysNoPatternAndKeepsAFinitePosition) {
    RenderRig rig;
    rig.SetWave(0, ImpulseWave());
    rig.SetPattern({NoteOnAt(0, 0)});
    rig.state->info.loopLength = 0; // as a stored state may hold it
    rig.Start();
    for (int position : {0, 1000, 88200}) {
        const RenderRig::Reply reply = rig.Request(0, position, 512);
        EXPECT_EQ(reply.answer, 1);
        EXPECT_TRUE(reply.rendered);
        EXPECT_TRUE(
            std::all_of(reply.samples.begin(), reply.samples.begin() + 512, [](SHORT s) { return s == 0; }));
        EXPECT_EQ(rig.state->sequencer.position, 0.0);
    }
    rig.state->info.loopLength = kTicksPerBar;
    EXPECT_NE(rig.Request(0, 0, 512).samples[0], 0);
}

} // namespace
