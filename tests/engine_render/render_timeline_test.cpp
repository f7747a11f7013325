// The pattern's timeline whatever blocks the host asks for: at every tempo, with and without swing, in blocks
// of one frame up and for a host that changes its block size as it goes, every note of every loop pass sounds
// once, from the frame its time gives, and the whole render is the same sample for sample; a host that jumps
// or changes the tempo between blocks gets the notes of the new place or tempo from that block on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <tuple>

#include "CaseNames.h"
#include "DivoDavuza/PatternSequencer.h"
#include "render_rig.h"

namespace {

using casenames::PrintTo;

constexpr DWORD kLoop = 768;   // two beats: eight sixteenths a pass
constexpr int kClickSplit = 0; // a one-frame click, left channel only, on every sixteenth
constexpr int kToneSplit = 1;  // a decaying tone, right channel only, held and released
constexpr SHORT kClickLevel = 16000;

std::vector<SHORT> ClickWave() {
    std::vector<SHORT> wave(64 * 2, 0);
    wave[0] = kClickLevel;
    return wave;
}

std::vector<SHORT> ToneWave() {
    constexpr int kFrames = 3000;
    std::vector<SHORT> wave(size_t(kFrames) * 2, 0);
    for (int i = 0; i < kFrames; ++i)
        wave[size_t(i) * 2 + 1] = SHORT((i % 40 - 20) * 500 * (kFrames - i) / kFrames);
    return wave;
}

// Sixteenth clicks, and tone notes that start on and off the beat (where swing moves them), one held to the
// loop end, whose note-off the wrap dispatches.
std::vector<PatternEvent> Pattern() {
    std::vector<PatternEvent> events;
    for (DWORD tick = 0; tick < kLoop; tick += 96)
        events.push_back(NoteOnAt(tick, kClickSplit));
    for (const auto& [on, off] : {std::pair<DWORD, DWORD>{0, 96}, {288, 384}, {480, kLoop}}) {
        events.push_back(NoteOnAt(on, kToneSplit));
        events.push_back(NoteOffAt(off, kToneSplit));
    }
    std::stable_sort(events.begin(), events.end(), [](const PatternEvent& a, const PatternEvent& b) {
        return a.Time(kTicksPerBeat, kBeatsPerBar) < b.Time(kTicksPerBeat, kBeatsPerBar);
    });
    return events;
}

struct TempoCase {
    const char* name;
    int tempo;
    int swing;
};

double FramesPerTick(int tempo) {
    return 60.0 * kHostRate / (kTicksPerBeat * double(tempo));
}

// The frame from which an event at this tick of the song sounds: its time in bytes of the stereo mix,
// truncated, then raised to a whole frame of 4 bytes.
long long SoundingFrame(long double songTick, int tempo) {
    const long double bytes = songTick * 60.0L * kHostRate * 4.0L / (kTicksPerBeat * (long double)tempo);
    return (long long)std::ceil(std::floor(bytes) / 4.0L);
}

// The frames of the clicks of every pass that start in [from, to), for a pattern that repeats every `loop`
// ticks from the song's start.
std::vector<int> ExpectedClicks(const TempoCase& c, int from, int to, DWORD loop = kLoop) {
    std::vector<int> frames;
    for (long long pass = (long long)std::floor(from / (loop * FramesPerTick(c.tempo))) - 1;; ++pass) {
        for (DWORD tick = 0; tick < kLoop; tick += 96) {
            const double swung = tick + SwingOffset(int(tick), c.swing, kTicksPerBeat >> 1);
            const long long frame = SoundingFrame((long double)pass * loop + swung, c.tempo);
            if (frame >= to)
                return frames;
            if (frame >= from)
                frames.push_back(int(frame));
        }
    }
}

// The left channel's sounding frames in [from, to) of a stream that begins at frame `start`.
std::vector<int> Clicks(const std::vector<SHORT>& stream, int start, int from, int to) {
    std::vector<int> frames;
    for (int frame = from; frame < to; ++frame)
        if (stream[size_t(frame - start) * 2] != 0)
            frames.push_back(frame);
    return frames;
}

// The first frame where two streams differ, or -1.
int FirstDifference(const std::vector<SHORT>& a, const std::vector<SHORT>& b) {
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return left == a.end() && right == b.end() ? -1 : int((left - a.begin()) / 2);
}

class TimelineRig : public RenderRig {
  public:
    explicit TimelineRig(const TempoCase& c) : RenderRig(float(c.tempo)) {
        SetWave(kClickSplit, ClickWave());
        SetWave(kToneSplit, ToneWave());
        state->splits[kToneSplit].releaseTime = 20;
        state->info.loopLength = kLoop;
        state->info.swing = DWORD(c.swing);
        SetPattern(Pattern());
        Start();
    }
};

// Three and a half passes: every pass start after the first is a wrap inside the render.
int RenderFrames(const TempoCase& c) {
    return int(3.5 * kLoop * FramesPerTick(c.tempo));
}

struct HostBlocks {
    const char* name;
    std::vector<int> sizes; // taken in turn
};

const TempoCase kTempos[] = {{"Bpm97", 97, 0},           {"Bpm113", 113, 0},        {"Bpm120", 120, 0},
                             {"Bpm127", 127, 0},         {"Bpm133", 133, 0},        {"Bpm141", 141, 0},
                             {"Bpm133Swing60", 133, 60}, {"Bpm97Swing100", 97, 100}};

const HostBlocks kBlocks[] = {{"Block1", {1}},
                              {"Block64", {64}},
                              {"Block100", {100}},
                              {"Block441", {441}},
                              {"Block512", {512}},
                              {"Block4096", {4096}},
                              {"ChangingBlocks", {1, 441, 64, 3, 4096, 100, 17, 512, 2, 1000, 5000}}};

class TimelineTest : public ::testing::TestWithParam<std::tuple<TempoCase, HostBlocks>> {};

TEST_P(TimelineTest, EveryNoteSoundsOnceFromItsFrameAndTheRenderIsTheSameForAnyBlocks) {
    const auto& [tempo, blocks] = GetParam();
    const int frames = RenderFrames(tempo);
    TimelineRig rig(tempo);
    const std::vector<SHORT> stream = rig.RenderStream(frames, blocks.sizes);

    const std::vector<int> clicks = Clicks(stream, 0, 0, frames);
    EXPECT_EQ(clicks, ExpectedClicks(tempo, 0, frames));
    for (int frame : clicks) // a note dispatched twice would sound twice as loud
        ASSERT_EQ(stream[size_t(frame) * 2], kClickLevel) << "frame " << frame;

    TimelineRig reference(tempo);
    EXPECT_EQ(FirstDifference(stream, reference.RenderStream(frames, 4096)), -1);
}

INSTANTIATE_TEST_SUITE_P(TemposByHostBlocks, TimelineTest,
                         ::testing::Combine(::testing::ValuesIn(kTempos), ::testing::ValuesIn(kBlocks)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Renders [from, to) in blocks of blockFrames into a stream that begins at frame `from`.
std::vector<SHORT> RenderRange(RenderRig& rig, int from, int to, int blockFrames) {
    std::vector<SHORT> stream(size_t(to - from) * 2);
    for (int position = from; position < to; position += blockFrames)
        rig.RenderBlock(position, std::min(blockFrames, to - position),
                        stream.data() + size_t(position - from) * 2);
    return stream;
}

struct JumpCase {
    const char* name;
    int pass;        // the jump lands near this pass's start ...
    int click;       // ... or near this click of the pass (-1: the pass start itself)
    int framesAfter; // this many frames after it (negative: before)
};

class TimelineJumpTest : public ::testing::TestWithParam<JumpCase> {};

// The host plays from the start of the song a while, then jumps back or ahead: from the new position on each
// note sounds once, from its frame.
TEST_P(TimelineJumpTest, AfterAJumpTheNotesOfTheNewPlaceSoundOnceFromTheirFrames) {
    const JumpCase& c = GetParam();
    const TempoCase tempo{"Bpm133", 133, 0};
    const long double near = (long double)c.pass * kLoop + (c.click < 0 ? 0 : 96 * c.click);
    const int target = int(SoundingFrame(near, tempo.tempo)) + c.framesAfter;
    const int length = 20000;

    TimelineRig rig(tempo);
    RenderRange(rig, 0, 30000, 500);
    const std::vector<SHORT> after = RenderRange(rig, target, target + length, 441);
    EXPECT_EQ(Clicks(after, target, target, target + length), ExpectedClicks(tempo, target, target + length));
}

INSTANTIATE_TEST_SUITE_P(Table, TimelineJumpTest,
                         ::testing::Values(JumpCase{"BackToTheSongStart", 0, -1, 0},
                                           JumpCase{"BackOntoAClick", 0, 3, 0},
                                           JumpCase{"BackToAFrameAfterAClick", 0, 3, 1},
                                           JumpCase{"BackToAFrameBeforeAClick", 0, 5, -1},
                                           JumpCase{"AheadOntoAPassStart", 2, -1, 0},
                                           JumpCase{"AheadToAFrameBeforeAPassStart", 2, -1, -1},
                                           JumpCase{"AheadToAFrameAfterAPassStart", 2, -1, 1},
                                           JumpCase{"FarAheadOntoAClick", 40, 6, 0}),
                         casenames::RowName());

struct TempoChangeCase {
    const char* name;
    TempoCase before;
    TempoCase after;
};

class TimelineTempoChangeTest : public ::testing::TestWithParam<TempoChangeCase> {};

// The pattern follows the host's position at the tempo of each request: up to the block where the tempo
// changes the notes sound where the old tempo puts them, from that block on where the new one does.
TEST_P(TimelineTempoChangeTest, FromTheBlockWhereTheTempoChangesTheNotesFollowTheNewTempo) {
    const TempoChangeCase& c = GetParam();
    // The change falls on the block that starts with the new tempo's fifth click.
    const int change = ExpectedClicks(c.after, 0, RenderFrames(c.after))[4];
    const int end = change + 40000;

    TimelineRig rig(c.before);
    const std::vector<SHORT> before = RenderRange(rig, 0, change, 441);
    rig.record.fTempo = float(c.after.tempo);
    const std::vector<SHORT> after = RenderRange(rig, change, end, 441);

    EXPECT_EQ(Clicks(before, 0, 0, change), ExpectedClicks(c.before, 0, change));
    EXPECT_EQ(Clicks(after, change, change, end), ExpectedClicks(c.after, change, end));
}

INSTANTIATE_TEST_SUITE_P(Table, TimelineTempoChangeTest,
                         ::testing::Values(TempoChangeCase{"Faster", {"Bpm120", 120, 0}, {"Bpm133", 133, 0}},
                                           TempoChangeCase{"Slower", {"Bpm133", 133, 0}, {"Bpm97", 97, 0}},
                                           TempoChangeCase{"SlowerWithSwing",
                                                           {"Bpm141Swing60", 141, 60},
                                                           {"Bpm113Swing60", 113, 60}}),
                         casenames::RowName());

struct FarCase {
    const char* name;
    float tempo;
    DWORD loop; // a stored state may hold any loop length
    int position;
    bool rests; // a loop under two frames long cannot sound its notes apart
};

class TimelineFarTest : public ::testing::TestWithParam<FarCase> {};

// At the ends of the host's range, for loops of any length and even at absurd tempos, a block ends and its
// notes sound where the timeline puts them.
TEST_P(TimelineFarTest, ABlockAtTheEdgesOfTheTimelineEndsWithItsNotes) {
    const FarCase& c = GetParam();
    constexpr int kFrames = 1000000;
    const TempoCase tempo{c.name, c.rests ? 120 : int(c.tempo), 0}; // whole tempos for the expected clicks
    TimelineRig rig(tempo);
    rig.record.fTempo = c.tempo;
    rig.state->info.loopLength = c.loop;
    std::vector<SHORT> stream(size_t(kFrames) * 2);
    rig.RenderBlock(c.position, kFrames, stream.data());

    const std::vector<int> clicks = Clicks(stream, c.position, c.position, c.position + kFrames);
    std::vector<int> expected;
    if (!c.rests) {
        expected = ExpectedClicks(tempo, c.position, c.position + kFrames, c.loop);
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        ASSERT_FALSE(expected.empty());
    }
    EXPECT_EQ(clicks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimelineFarTest,
    ::testing::Values(
        FarCase{"TempoAtTheFloatLimitRests", 3.0e38f, kLoop, 0, true},
        FarCase{"LoopUnderTwoFramesRests", 1.0e7f, kLoop, 0, true},
        FarCase{"SlowestTempoAtTheLastPositions", 1.0f, kLoop, INT_MAX - 1000000, false},
        // Pass 725 starts half a million frames into the block, its eight clicks within a frame.
        FarCase{"LongestLoopAtATempoOfMillions", 1.0e7f, 0xFFFFFFFF, 2145405677, false},
        FarCase{"BeforeTheSongStart", 133.0f, kLoop, -1500000, false}),
    casenames::RowName());

} // namespace
