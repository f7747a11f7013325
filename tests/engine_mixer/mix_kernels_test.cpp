// The mix kernels: Q15 volume and pan with saturation, the 16.16 interpolator and the 32.32 gain fade, each
// against values worked out from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/MixKernels.h"
#include "mixer_test_support.h"

namespace {

using casenames::PrintTo;

// One row of the table: the name becomes the test's suffix, and volume and pan go unchanged to
// both MixStereo and the expected-value rule KernelAdd.
struct MixCase {
    std::string name;
    int volume;
    int pan;
};

class MixStereoTable : public testing::TestWithParam<MixCase> {};

// Every source sample meets every base, each written to both channels, giving 10 × 5 stereo pairs,
// which is 100 samples.
TEST_P(MixStereoTable, AddsEverySampleAsTheKernelTableSays) {
    const MixCase& c = GetParam();
    const std::vector<SHORT> sources = {-32768, -20000, -1000, -1, 0, 1, 999, 1000, 12345, 32767};
    // Bases at and near the limits, so that most additions overflow 16 bits and have to saturate.
    const std::vector<SHORT> bases = {0, 30000, -30000, 32767, -32768};
    std::vector<SHORT> src;
    std::vector<SHORT> dst;
    for (SHORT s : sources)
        for (SHORT base : bases) {
            src.insert(src.end(), {s, s});
            dst.insert(dst.end(), {base, base});
        }
    // The expected sums must use the destination as it was before mixing, since MixStereo adds
    // into dst in place.
    const std::vector<SHORT> before = dst;
    // In slices of several lengths, so that the wide, the narrow and the single-sample loops all take part.
    std::size_t offset = 0;
    // The count passed is in samples, not frames: 2 + 8 + 16 + 24 + 50 = 100, which is the assert
    // below. Each slice is even, so no slice splits a frame.
    for (const std::size_t slice : {2, 8, 16, 24, 50}) {
        MixStereo(src.data() + offset, dst.data() + offset, static_cast<int>(slice), c.volume, c.pan);
        offset += slice;
    }
    ASSERT_EQ(offset, src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        // Samples are interleaved, so an even index is the left channel (0) and an odd index is
        // the right (1).
        const int sum = before[i] + mixer_test::KernelAdd(src[i], c.volume, c.pan, static_cast<int>(i % 2));
        EXPECT_EQ(dst[i], std::clamp(sum, -32768, 32767)) << "sample " << src[i] << " onto " << before[i];
    }
}

// Pan runs from -32768 (left only) to 32768 (right only). Volume 32767 and 32768 both appear, so
// unity and the exact Q15 one are each tried.
INSTANTIATE_TEST_SUITE_P(
    VolumesAndPans, MixStereoTable,
    testing::Values(MixCase{"UnityCentre", 32767, 0}, MixCase{"UnityHalfLeft", 32767, -16384},
                    MixCase{"UnityHalfRight", 32767, 16384}, MixCase{"UnityLeftOnly", 32767, -32768},
                    MixCase{"UnityRightOnly", 32767, 32768}, MixCase{"ExactOneScaled", 32768, 0},
                    MixCase{"JustBelowUnity", 32766, 0}, MixCase{"HalfVolume", 16384, 0},
                    MixCase{"HalfVolumePanLeft", 16384, -8000}, MixCase{"HalfVolumePanRight", 16384, 8000},
                    MixCase{"Silent", 0, 0}, MixCase{"FullScaleRightOnly", 32768, 32768}),
    [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

TEST(MixStereo, WorkedExamples) {
    // Volume 16384 at centre: 1000 adds 500 and -1 adds -1 (the shift rounds toward minus infinity).
    std::vector<SHORT> src = {1000, -1};
    std::vector<SHORT> dst = {0, 0};
    // A count of 2 samples is one stereo frame.
    MixStereo(src.data(), dst.data(), 2, 16384, 0);
    EXPECT_EQ(dst, (std::vector<SHORT>{500, -1}));
    // 32767 counts as unity, 32766 scales.
    dst = {0, 0};
    // A plain 1000 * 32767 >> 15 would give 999, so this expects the kernel to treat 32767 as
    // exact unity.
    MixStereo(src.data(), dst.data(), 2, 32767, 0);
    EXPECT_EQ(dst, (std::vector<SHORT>{1000, -1}));
    // Saturation instead of wrap-around.
    src = {10000, -10000};
    dst = {30000, -30000};
    // 30000 + 10000 = 40000 clamps to 32767, and -40000 clamps to -32768.
    MixStereo(src.data(), dst.data(), 2, 32767, 0);
    EXPECT_EQ(dst, (std::vector<SHORT>{32767, -32768}));
    // Fewer than two samples mix nothing.
    dst = {7, 7};
    MixStereo(src.data(), dst.data(), 1, 32767, 0);
    EXPECT_EQ(dst, (std::vector<SHORT>{7, 7}));
}

// Interleaved frames (f, -f) * 100 for f = 1..frames, plus one spare frame.
std::vector<SHORT> Frames(int frames) {
    std::vector<SHORT> wave;
    for (int f = 1; f <= frames + 1; ++f)
        wave.insert(wave.end(), {static_cast<SHORT>(f * 100), static_cast<SHORT>(-f * 100)});
    return wave;
}

// Reads from frame 0 of the wave, with the frame before it set to (previous, -previous) to match
// the sign pattern of Frames. The count passed is in samples, which is frames * 2.
std::vector<SHORT> Interpolate(const std::vector<SHORT>& wave, int frames, DWORD step, SHORT previous = 0) {
    std::vector<SHORT> out(static_cast<std::size_t>(frames) * 2);
    VoiceInterp state;
    state.source = wave.data();
    state.destination = out.data();
    state.previous[0] = previous;
    state.previous[1] = static_cast<SHORT>(-previous);
    InterpolateFrames(&state, frames * 2, step);
    return out;
}

TEST(InterpolateFrames, RatioOneGivesTheWaveFramesFromFrameZero) {
    // A step of 65536 is 1.0 in 16.16. The first step carries the fraction to a whole frame, so
    // frame 0 becomes the previous frame. At fraction 0 the output is that previous frame, 100.
    EXPECT_EQ(Interpolate(Frames(4), 3, 65536), (std::vector<SHORT>{100, -100, 200, -200, 300, -300}));
}

TEST(InterpolateFrames, RatioTwoGivesEveryOtherFrameStartingWithFrameOne) {
    // A step of 131072 moves two frames per output. The first output lands on frame 1 (200) with
    // fraction 0, then on frames 3 and 5.
    EXPECT_EQ(Interpolate(Frames(8), 3, 131072), (std::vector<SHORT>{200, -200, 400, -400, 600, -600}));
}

TEST(InterpolateFrames, RatioHalfGivesEveryFrameWithAHalfwayFrameBetween) {
    // A step of 32768 is 0.5. The first output is halfway from the previous frame, 0, to frame 0
    // (100), which gives 50. The next whole step outputs frame 0 itself, 100.
    EXPECT_EQ(Interpolate(Frames(4), 5, 32768, 0),
              (std::vector<SHORT>{50, -50, 100, -100, 150, -150, 200, -200, 250, -250}));
}

TEST(InterpolateFrames, RoundsTowardMinusInfinityAndStaysBetweenNeighbours) {
    std::vector<SHORT> wave = {20000, -1, 0, 0};
    std::vector<SHORT> out(2);
    VoiceInterp state;
    state.source = wave.data();
    state.destination = out.data();
    state.previous[0] = -20000;
    state.previous[1] = 0;
    // Left is -20000 + ((40000 * 32768) >> 16) = 0. The difference of 40000 does not fit a SHORT.
    // Right is (-1 * 32768) >> 16 = -1 by the floor shift.
    InterpolateFrames(&state, 2, 32768);
    EXPECT_EQ(out, (std::vector<SHORT>{0, -1}));
    EXPECT_EQ(state.fraction, 32768u);
    // Half a step does not reach the next frame, so the source pointer stays where it was.
    EXPECT_EQ(state.source, wave.data());
}

// The rule frame by frame: step the fraction, move over whole frames, blend in 64-bit with a floor shift.
TEST(InterpolateFrames, EqualsTheFrameByFrameRuleForAnyStepAndFullScaleJumps) {
    mixer_test::Lcg random(31);
    for (int run = 0; run < 400; ++run) {
        // A quarter of the runs play at the wave's own rate, the reader's unit-step path.
        const DWORD step = run % 4 == 1   ? 65536u
                           : run % 4 == 0 ? static_cast<DWORD>(random.Range(1, 65536 * 3))
                                          : static_cast<DWORD>(random.Range(1, 65536 * 40));
        const int frames = random.Range(0, 67);
        // Source frames needed: at most ceil-like (65535 + frames * step) / 65536 advances from
        // frame 1, plus frame 0 and the frame being read. For example, 3 frames at 65536 need 3 +
        // 2 = 5.
        const std::uint64_t needed = (65535 + static_cast<std::uint64_t>(frames) * step) / 65536 + 2;
        std::vector<SHORT> wave(needed * 2);
        // Some samples are forced to the extremes, so that neighbour differences reach ±65535.
        for (SHORT& s : wave)
            s = random.Range(0, 3) == 0 ? static_cast<SHORT>(random.Range(0, 1) ? 32767 : -32768)
                                        : static_cast<SHORT>(random.Range(-32768, 32767));
        VoiceInterp state;
        // Frame 0 serves as the previous frame, and reading starts at frame 1.
        state.source = wave.data() + 2;
        // run % 8 == 1 only happens on unit-step runs (run % 4 == 1), so half of those start
        // exactly on a frame.
        state.fraction = run % 8 == 1 ? 0u : static_cast<DWORD>(random.Range(0, 65535));
        state.previous[0] = wave[0];
        state.previous[1] = wave[1];
        std::vector<SHORT> out(static_cast<std::size_t>(frames) * 2);
        state.destination = out.data();
        const VoiceInterp start = state;
        InterpolateFrames(&state, frames * 2, step);

        std::uint64_t source = 1; // frame index of the source
        std::uint64_t fraction = start.fraction;
        int previous[2] = {wave[0], wave[1]};
        for (int f = 0; f < frames; ++f) {
            fraction += step;
            // A while loop, not an if, because a step above 65536 crosses several frames. The
            // previous frame becomes the last frame crossed.
            while (fraction >= 65536) {
                fraction -= 65536;
                previous[0] = wave[2 * source];
                previous[1] = wave[2 * source + 1];
                ++source;
            }
            for (int c = 0; c < 2; ++c) {
                const std::int64_t difference =
                    wave[2 * source + static_cast<std::uint64_t>(c)] - previous[c];
                const auto expected = static_cast<SHORT>(
                    previous[c] + ((difference * static_cast<std::int64_t>(fraction)) >> 16));
                ASSERT_EQ(out[static_cast<std::size_t>(2 * f + c)], expected)
                    << "run " << run << " frame " << f;
            }
        }
        // The end state must match the rule, so that the next call resumes exactly where this one
        // stopped.
        EXPECT_EQ(state.source, wave.data() + 2 * source);
        EXPECT_EQ(state.fraction, fraction);
        EXPECT_EQ(state.previous[0], previous[0]);
        EXPECT_EQ(state.previous[1], previous[1]);
    }
}

TEST(FadeOutInPlace, ScalesSampleIByStartMinusIStepsInSixteenSixteen) {
    std::vector<SHORT> data = {1000, 1000, -1000, -1, 1000};
    // Only the first 4 samples are touched. 1000 * 49152 >> 16 = 750, and -1 * 16384 >> 16 floors
    // to -1.
    FadeOutInPlace(data.data(), 4, 65536, 0); // gains 65536, 49152, 32768, 16384
    EXPECT_EQ(data, (std::vector<SHORT>{1000, 750, -500, -1, 1000}));
}

TEST(FadeOutInPlace, CarriesTheFractionOfTheStep) {
    // d = 65536 / 3 = 21845.33: gains 65536, 43690.67 (43690), 21845.33 (21845).
    std::vector<SHORT> data = {30000, 30000, 30000};
    FadeOutInPlace(data.data(), 3, 65536, 0);
    // Only the integer part of each 16.16 gain multiplies the sample. The fraction below it is
    // kept in the running gain, not dropped.
    EXPECT_EQ(data, (std::vector<SHORT>{30000, static_cast<SHORT>((30000LL * 43690) >> 16),
                                        static_cast<SHORT>((30000LL * 21845) >> 16)}));
}

} // namespace
