// The metronome while recording: the accent click on the first of every four beats from song position 0, the
// beat click on the others, at half level, one click value to each 16-bit value of the stereo stream, cut at
// the beat; nothing when it is switched off or the transport only plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CaseNames.h"
#include "render_rig.h"

namespace {

// Builds a ramp of `values` samples starting at `first` and moving by `step` each value. A step of
// 0 gives a constant click; a nonzero step shows which click sounded and how far into it the
// stream is.
std::vector<SHORT> Click(int values, int first, int step) {
    auto click = std::vector<SHORT>(size_t(values));
    for (int i = 0; i < values; ++i)
        click[size_t(i)] = SHORT(first + step * i);
    return click;
}

// The click sizes are passed in bytes, two for each SHORT.
void LoadClicks(RenderRig& rig, const std::vector<SHORT>& accent, const std::vector<SHORT>& beat) {
    rig.engine->LoadAccentClick(reinterpret_cast<const BYTE*>(accent.data()), DWORD(accent.size() * 2));
    rig.engine->LoadBeatClick(reinterpret_cast<const BYTE*>(beat.data()), DWORD(beat.size() * 2));
}

// One table row: the host tempo for the rig, the frames per render request, and the click length
// in 16-bit values, not frames.
struct MetronomeCase {
    const char* name;
    float tempo;
    int blockFrames;
    int clickValues;
};

// gtest prints a row by its name alone.
void PrintTo(const MetronomeCase& c, std::ostream* os) {
    *os << c.name;
}

class MetronomeTest : public ::testing::TestWithParam<MetronomeCase> {};

TEST_P(MetronomeTest, ClicksOnEveryBeatWithTheAccentOnTheFirstOfFour) {
    const MetronomeCase& c = GetParam();
    RenderRig rig(c.tempo);
    const std::vector<SHORT> accent = Click(c.clickValues, 3000, 1);
    const std::vector<SHORT> beat = Click(c.clickValues, -2001, -1);
    LoadClicks(rig, accent, beat);
    rig.StartRecording();

    // Bytes of one beat of the stereo 16-bit mix: 60 s / tempo at 4 bytes a frame, whole frames.
    const unsigned beatBytes = unsigned(std::trunc(240.0 * kHostRate / std::trunc(c.tempo))) & ~3u;
    // Five beats reach beat index 4, which must sound the accent again. The 3000 extra frames run
    // on into the fifth beat.
    const int frames = int(5 * beatBytes / 4 + 3000);
    const std::vector<SHORT> stream = rig.RenderStream(frames, c.blockFrames);

    // The expected value for each 16-bit value comes from its byte offset. The offset divided by
    // beatBytes gives the beat, and that beat mod 4 picks the accent. The remainder gives the
    // place in the click, and values past the click's end stay 0. The click is halved with >> 1,
    // so -2001 gives -1001. In ClickCutAtTheBeat the 12000-value click outlasts a beat at 600, so
    // the next beat's click replaces it from its first value.
    std::vector<SHORT> expected(stream.size(), 0);
    for (size_t i = 0; i < expected.size(); ++i) {
        const unsigned byte = unsigned(i * 2);
        const unsigned inBeat = byte % beatBytes;
        const std::vector<SHORT>& click = (byte / beatBytes) % 4 == 0 ? accent : beat;
        if (inBeat / 2 < click.size())
            expected[i] = SHORT(click[inBeat / 2] >> 1);
    }
    ASSERT_EQ(stream.size(), expected.size());
    // Scanning for the first mismatch reports a frame number instead of dumping both streams.
    size_t firstDifference = 0;
    while (firstDifference < stream.size() && stream[firstDifference] == expected[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, stream.size()) << "first difference at frame " << firstDifference / 2;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MetronomeTest,
    ::testing::Values(MetronomeCase{"At120In512FrameBlocks", 120.0f, 512, 2000},
                      MetronomeCase{"At120InBlocksLongerThanAMixChunk", 120.0f, 30000, 2000},
                      MetronomeCase{"ClickCutAtTheBeat", 600.0f, 1000, 12000},
                      MetronomeCase{"TempoWithABeatOfWholeFramesOnly", 97.0f, 441, 3000}),
    casenames::RowName());

// The constant clicks 4000 and 2000 sound at half level, 2000 on beat 0 and 1000 on beats 1 to 3.
// Both channels are equal, and the value 8 places past the beat is the first past the 8-value
// click, so it is 0.
TEST(Metronome, AccentAtTheBarsAndBeatClickAtTheOtherBeatsAt120) {
    RenderRig rig;
    LoadClicks(rig, Click(8, 4000, 0), Click(8, 2000, 0));
    rig.StartRecording();
    const std::vector<SHORT> stream = rig.RenderStream(5 * kFramesPerBeatAt120 + 10, 512);
    for (int beat = 0; beat < 5; ++beat) {
        const size_t at = size_t(beat) * kFramesPerBeatAt120 * 2;
        EXPECT_EQ(stream[at], beat % 4 == 0 ? 2000 : 1000) << "beat " << beat;
        EXPECT_EQ(stream[at + 1], stream[at]);
        EXPECT_EQ(stream[at + 8], 0);
    }
}

// A sounding wave of 30000 plus the halved click of 16000 exceeds 32767. The first sample must
// read the upper limit rather than wrap.
TEST(Metronome, ClicksSaturateAtTheSampleLimits) {
    RenderRig rig;
    std::vector<SHORT> loud(size_t(kHostRate) * 2 * 3, 30000);
    rig.SetWave(0, loud);
    rig.SetPattern({NoteOnAt(0, 0)});
    LoadClicks(rig, Click(4, 32000, 0), Click(4, 32000, 0));
    rig.StartRecording();
    const RenderRig::Reply reply = rig.Request(0, 0, 16);
    EXPECT_EQ(reply.samples[0], 32767);
}

// Recording with metronomeSwitch cleared and plain playing must both render only zeros.
TEST(Metronome, SilentWhenSwitchedOffOrOnlyPlaying) {
    for (const bool recording : {false, true}) {
        RenderRig rig;
        LoadClicks(rig, Click(100, 3000, 0), Click(100, 3000, 0));
        if (recording) {
            rig.StartRecording();
            rig.engine->metronomeSwitch = 0;
        } else {
            rig.Start();
        }
        const std::vector<SHORT> stream = rig.RenderStream(2 * kFramesPerBeatAt120, 512);
        EXPECT_TRUE(std::all_of(stream.begin(), stream.end(), [](SHORT s) { return s == 0; }))
            << (recording ? "recording, switched off" : "playing");
    }
}

} // namespace
