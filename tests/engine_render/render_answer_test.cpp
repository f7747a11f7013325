// What a render request answers, requests that must render nothing and leave the host's buffer alone, silence
// while a file loads, and the growth of the render buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "CaseNames.h"
#include "DivoDavuza/VoiceMixer.h"
#include "platform/memory.h"
#include "platform/msgbox.h"
#include "render_rig.h"

namespace {

// True for an empty vector.
bool AllEqual(const std::vector<SHORT>& samples, SHORT value) {
    return std::all_of(samples.begin(), samples.end(), [value](SHORT s) { return s == value; });
}

// Ten seconds of stereo at a constant 1000, so a struck voice keeps sounding through every request
// in a test.
std::vector<SHORT> SustainedWave() {
    return std::vector<SHORT>(size_t(kHostRate) * 2 * 10, 1000);
}

// Holds the engine lock as the render path does and hands a note-on for the split straight to the
// engine. A voice then sounds without the transport running.
void StrikeSplit(RenderRig& rig, int split) {
    DivoDavuza::LockScope lock(*rig.engine);
    rig.engine->HandleMidiMessage(NoteOnAt(0, split).Message());
}

// A playing transport answers 1 even when the block holds nothing.
TEST(RenderAnswer, PlayingAnswersOneEvenForSilence) {
    RenderRig rig;
    rig.Start();
    const RenderRig::Reply reply = rig.Request(0, 0, 512);
    EXPECT_TRUE(reply.rendered);
    EXPECT_EQ(reply.answer, 1);
}

// Stopped and silent, channel 0 renders a new block and answers 0. Channel 1 at the same position
// renders nothing and answers 1.
TEST(RenderAnswer, StoppedSilentNewBlockAnswersZeroAndItsKeptChannelOne) {
    RenderRig rig;
    const RenderRig::Reply left = rig.Request(0, 0, 512);
    EXPECT_TRUE(left.rendered);
    EXPECT_EQ(left.answer, 0);
    const RenderRig::Reply right = rig.Request(1, 0, 512);
    EXPECT_FALSE(right.rendered);
    EXPECT_EQ(right.answer, 1);
}

TEST(RenderAnswer, StoppedWithAVoiceSoundingAnswersOne) {
    RenderRig rig;
    rig.SetWave(0, SustainedWave());
    StrikeSplit(rig, 0);
    const RenderRig::Reply reply = rig.Request(0, 512, 512); // not on the pattern start, which silences
    EXPECT_TRUE(reply.rendered);
    EXPECT_EQ(reply.answer, 1);
    EXPECT_NE(reply.samples[0], 0);
}

// Checked both stopped and playing. With loading set after the strike, the request answers 1 with
// zeros in its 512 samples. It leaves the voice sounding and the sequencer index at 0.
TEST(RenderAnswer, LoadingGivesZerosAndOneAndTouchesNoVoice) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        RenderRig rig;
        rig.SetWave(0, SustainedWave());
        rig.SetPattern({NoteOnAt(0, 0)});
        if (playing)
            rig.Start();
        StrikeSplit(rig, 0);
        rig.engine->loading = 1;
        const RenderRig::Reply reply = rig.Request(0, 0, 512);
        EXPECT_EQ(reply.answer, 1);
        EXPECT_TRUE(AllEqual({reply.samples.begin(), reply.samples.begin() + 512}, 0));
        EXPECT_FALSE(reply.rendered); // the queue was not played
        EXPECT_EQ(rig.engine->mixer->CountActiveVoices(), 1);
        EXPECT_EQ(rig.state->sequencer.index, 0u); // nor the pattern sought
    }
}

// One row: the requested samples, the host tempo, channels and rate, and whether the host passes
// no buffer at all.
struct UnservableCase {
    const char* name;
    int samples;
    float tempo;
    WORD channels;
    DWORD rate;
    bool nullBuffer;
};

void PrintTo(const UnservableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnservableRequestTest : public ::testing::TestWithParam<UnservableCase> {};

// Stopped and silent, a rendered block would answer 0: these answer 1 with nothing rendered.
TEST_P(UnservableRequestTest, RendersNothingAndLeavesTheHostBufferAlone) {
    const UnservableCase& c = GetParam();
    RenderRig rig;
    rig.record.fTempo = c.tempo;
    rig.record.wfFormat.wf.nChannels = c.channels;
    rig.record.wfFormat.wf.nSamplesPerSec = c.rate;

    RenderRig::Reply reply;
    // The rig's Request always supplies a buffer, so the null-buffer row calls the two steps
    // directly under the engine lock. A failed prepare maps to 0, so an answer of 1 means prepare
    // passed and the render declined.
    if (c.nullBuffer) {
        rig.record.nChannel = 0;
        rig.record.nPosition = 0;
        rig.record.nSamples = c.samples;
        rig.record.lpBuffer = nullptr;
        DivoDavuza::LockScope lock(*rig.engine);
        reply.answer =
            rig.engine->PrepareRenderBuffers(&rig.record) ? rig.engine->RenderForHost(&rig.record) : 0;
    } else {
        reply = rig.Request(0, 0, c.samples);
        // kUntouched is the rig's fill value, so finding it everywhere shows nothing was written.
        EXPECT_TRUE(AllEqual(reply.samples, RenderRig::kUntouched));
        EXPECT_FALSE(reply.rendered);
    }
    EXPECT_EQ(reply.answer, 1);
    // The rig starts at tempo 120, so a tempo of 120 afterwards means the host tempo was not taken
    // over.
    EXPECT_EQ(rig.state->info.tempo, 120.0); // an unusable host tempo is not taken over
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnservableRequestTest,
    ::testing::Values(
        UnservableCase{"NoBuffer", 512, 120.0f, 1, 44100, true},
        UnservableCase{"NoSamples", 0, 120.0f, 1, 44100, false},
        UnservableCase{"NegativeSampleCount", -512, 120.0f, 1, 44100, false},
        UnservableCase{"TempoBelowOne", 512, 0.99f, 1, 44100, false},
        UnservableCase{"NegativeTempo", 512, -120.0f, 1, 44100, false},
        UnservableCase{"NaNTempo", 512, std::numeric_limits<float>::quiet_NaN(), 1, 44100, false},
        UnservableCase{"InfiniteTempo", 512, std::numeric_limits<float>::infinity(), 1, 44100, false},
        UnservableCase{"NoChannels", 512, 120.0f, 0, 44100, false},
        UnservableCase{"NoSampleRate", 512, 120.0f, 1, 0, false}),
    casenames::RowName());

// 133.9 is truncated to 133, not rounded to 134.
TEST(RenderTempo, TheHostTempoIsTakenInWholeBeats) {
    RenderRig rig(133.9f);
    rig.Request(0, 0, 64);
    EXPECT_EQ(rig.state->info.tempo, 133.0);
}

// The capacity is in bytes at four per sample. 80000 covers 20000 samples; a 30000-sample request
// grows it to 120000, and a smaller later request keeps that size.
TEST(RenderBuffers, GrowToTheRequestAndNeverShrink) {
    RenderRig rig;
    EXPECT_EQ(rig.engine->bufferCapacity, 80000u);
    rig.Request(0, 0, 30000);
    EXPECT_EQ(rig.engine->bufferCapacity, 120000u);
    rig.Request(0, 30000, 100);
    EXPECT_EQ(rig.engine->bufferCapacity, 120000u);
}

TEST(RenderBuffers, FailedGrowthAnswersZeroAndTheNextRequestTriesAgain) {
    std::vector<std::string> boxes;
    // The handler records each message box and answers IDOK, so a failed allocation's box neither
    // blocks nor goes unseen.
    const auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    RenderRig rig;
    // With a 100000-byte limit, growing to 160000 bytes for 40000 samples fails. The request
    // answers 0, leaves the buffer untouched and shows a box. The previous limit is restored
    // before the retry.
    const std::size_t limit = platform::SetGlobalMemoryLimit(100000);
    const RenderRig::Reply failed = rig.Request(0, 0, 40000);
    EXPECT_EQ(failed.answer, 0);
    EXPECT_TRUE(AllEqual(failed.samples, RenderRig::kUntouched));
    EXPECT_FALSE(boxes.empty());
    platform::SetGlobalMemoryLimit(limit);

    const RenderRig::Reply retried = rig.Request(0, 0, 40000);
    EXPECT_TRUE(retried.rendered);
    // The retry succeeds at 40000 × 4 bytes, so the failure left nothing that blocks a later
    // growth.
    EXPECT_EQ(rig.engine->bufferCapacity, 160000u);
    platform::SetMessageBoxHandler(previous);
}

TEST(RenderBuffers, ACountBeyondWhatCanBeAllocatedIsRefused) {
    RenderRig rig;
    // At four bytes a sample, INT_MAX / 2 samples need more bytes than an int holds. Prepare
    // refuses and the capacity stays 80000.
    rig.record.nSamples = std::numeric_limits<int>::max() / 2;
    DivoDavuza::LockScope lock(*rig.engine);
    EXPECT_EQ(rig.engine->PrepareRenderBuffers(&rig.record), 0);
    EXPECT_EQ(rig.engine->bufferCapacity, 80000u);
}

TEST(CopyChannel, TakesEverySecondSampleOfTheChosenChannel) {
    const SHORT block[] = {1, -1, 2, -2, 3, -3};
    SHORT out[3] = {};
    // Channel 0 takes the even-indexed (left) samples.
    DivoDavuza::CopyChannel(out, reinterpret_cast<const BYTE*>(block), 3, 0);
    EXPECT_EQ(std::vector<SHORT>(out, out + 3), (std::vector<SHORT>{1, 2, 3}));
    // Channel 7 takes the odd-indexed samples, as channel 1 would.
    DivoDavuza::CopyChannel(out, reinterpret_cast<const BYTE*>(block), 3, 7);
    EXPECT_EQ(std::vector<SHORT>(out, out + 3), (std::vector<SHORT>{-1, -2, -3}));
    // A negative count writes nothing, so out[0] keeps the -1 from the previous call.
    DivoDavuza::CopyChannel(out, reinterpret_cast<const BYTE*>(block), -1, 1); // nothing
    EXPECT_EQ(out[0], -1);
}

} // namespace
