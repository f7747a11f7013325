// The track effects: resonator coefficients and frequency law, the filter and its sweep against a per-sample
// reference written from the formulas, the output limit, and the distortion curve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/ResonFilter.h"
#include "mixer_test_support.h"

namespace {

using mixer_test::Resonator;
using mixer_test::ResonatorFor;

// Cutoff 8192 is half of 16384, so 10^(2 * 0.5 + 2) = 1000 Hz, and with Q 1 the bandwidth is also
// 1000; one silent stereo frame is enough to make the sweep compute the coefficients.
TEST(ResonFilter, CoefficientsAtCutoff8192AndQ1) {
    ResonFilter r;
    std::vector<SHORT> silence(2, 0);
    SweepFilter(&r, silence.data(), 2, 8192, 8192, 1.0f, 44100);
    EXPECT_EQ(r.rf_Frequency, 1000.0f);
    EXPECT_EQ(r.rf_Bandwidth, 1000.0f);
    EXPECT_NEAR(r.rf_C1, 0.0863168, 1e-7);
    EXPECT_NEAR(r.rf_C2, -1.8389408, 1e-7);
    EXPECT_NEAR(r.rf_C3, 0.8672085, 1e-7);
}

using casenames::PrintTo;

struct LawCase {
    std::string name;
    int cutoff;
    float q;
    float frequency;
    float bandwidth;
};

class FrequencyLaw : public testing::TestWithParam<LawCase> {};

// Frequency and bandwidth are kept as whole numbers, and the coefficients must equal exactly those
// ResonatorFor computes from the truncated values.
TEST_P(FrequencyLaw, CutoffAndQGiveFrequencyAndBandwidth) {
    const LawCase& c = GetParam();
    ResonFilter r;
    std::vector<SHORT> silence(2, 0);
    SweepFilter(&r, silence.data(), 2, c.cutoff, c.cutoff, c.q, 44100);
    EXPECT_EQ(r.rf_Frequency, c.frequency);
    EXPECT_EQ(r.rf_Bandwidth, c.bandwidth);
    const Resonator k = ResonatorFor(44100, static_cast<int>(c.frequency), static_cast<int>(c.bandwidth));
    EXPECT_EQ(r.rf_C1, k.c1);
    EXPECT_EQ(r.rf_C2, k.c2);
    EXPECT_EQ(r.rf_C3, k.c3);
}

// Cutoff 4096 gives 10^2.5 = 316.2, kept as 316, and 316.2 / 3 = 105.4, kept as 105; cutoff 16383
// gives 9997.2, and 9997.2 / 32 = 312.4, hence 9997 and 312.
INSTANTIATE_TEST_SUITE_P(Cutoffs, FrequencyLaw,
                         testing::Values(LawCase{"Cutoff0Is100Hz", 0, 1.0f, 100.0f, 100.0f},
                                         LawCase{"Cutoff8192Q10HasBandwidth100", 8192, 10.0f, 1000.0f,
                                                 100.0f},
                                         LawCase{"Cutoff16383JustBelow10kHz", 16383, 32.0f, 9997.0f, 312.0f},
                                         LawCase{"Cutoff4096Q3", 4096, 3.0f, 316.0f, 105.0f}),
                         [](const testing::TestParamInfo<LawCase>& info) { return info.param.name; });

// The sweep of one chunk, per sample, from the formulas.
std::vector<SHORT> ReferenceSweep(std::vector<SHORT> data, double (&y1)[2], double (&y2)[2], int from, int to,
                                  float q) {
    // The cutoff moves in blocks of 100 samples: x starts at from / 16384 and grows one step per
    // block, the step spreading the distance to to over n / 100 blocks, so the first block uses
    // from exactly and the last stops one step short of to.
    const auto n = static_cast<DWORD>(data.size());
    double x = from / 16384.0;
    const double step = (to / 16384.0 - x) / (n * 0.01);
    for (DWORD start = 0; start < n; start += 100) {
        // 10^(2x + 2) Hz runs from 100 Hz at x 0 to 10 kHz at x 1; the bandwidth is f / q.
        const double f = std::pow(10.0, 2 * x + 2);
        const Resonator k = ResonatorFor(44100, static_cast<int>(f), static_cast<int>(f / q));
        // Samples alternate left and right, each channel with its own y1 and y2; rounding the
        // bound down to even leaves a trailing odd sample untouched.
        for (DWORD i = start; i < std::min(n, start + 100) / 2 * 2; ++i) {
            const int channel = static_cast<int>(i % 2);
            const double y = k.c1 * data[i] - k.c2 * y1[channel] - k.c3 * y2[channel];
            y2[channel] = y1[channel];
            y1[channel] = y;
            // The output is held to plus or minus 32767 and truncated towards zero, while y1 and
            // y2 keep the unheld value.
            data[i] = static_cast<SHORT>(std::trunc(std::fmin(std::fmax(y, -32767.0), 32767.0)));
        }
        x += step;
    }
    return data;
}

TEST(SweepFilter, MatchesThePerSampleFormulasAcrossChunksWithAGlide) {
    ResonFilter r;
    ResetResonState(&r);
    // Passed by reference into every ReferenceSweep call, so the reference carries its state from
    // chunk to chunk as the filter does.
    double y1[2] = {0, 0};
    double y2[2] = {0, 0};
    const std::vector<SHORT> noise = mixer_test::MakeWave(7000, 7);
    // Three chunks: a glide from the filter's off position down to 2000, a glide up to 9000, a still one.
    const int cutoffs[4] = {16384, 2000, 9000, 9000};
    // 12012 samples in all, within the 14004 the 7000-frame wave holds.
    const DWORD lengths[3] = {10000, 1234, 778};
    std::size_t offset = 0;
    for (int chunk = 0; chunk < 3; ++chunk) {
        std::vector<SHORT> data(noise.begin() + static_cast<long>(offset),
                                noise.begin() + static_cast<long>(offset + lengths[chunk]));
        const std::vector<SHORT> expected =
            ReferenceSweep(data, y1, y2, cutoffs[chunk], cutoffs[chunk + 1], 7.5f);
        SweepFilter(&r, data.data(), lengths[chunk], cutoffs[chunk], cutoffs[chunk + 1], 7.5f, 44100);
        EXPECT_EQ(data, expected) << "chunk " << chunk;
        offset += lengths[chunk];
    }
    EXPECT_EQ(r.rf_Y1[0], y1[0]);
    EXPECT_EQ(r.rf_Y2[1], y2[1]);
}

TEST(SweepFilter, FirstBlockUsesTheStartCutoffAndTheLastOneStopsShortOfTheTarget) {
    ResonFilter r;
    std::vector<SHORT> data(10000, 0);
    // 100 samples are a single block, so the frequency comes from the start cutoff: 100 Hz.
    SweepFilter(&r, data.data(), 100, 0, 8192, 1.0f, 44100);
    EXPECT_EQ(r.rf_Frequency, 100.0f); // a single block: the start cutoff exactly
    SweepFilter(&r, data.data(), 10000, 0, 8192, 1.0f, 44100);
    // The step is added 99 times in double, block by block, so rounding matches: 10000 samples are
    // 100 blocks of step 0.5 / 100, and the last block's x of about 0.495 gives 977 Hz.
    double x = 0.0;
    for (int block = 1; block < 100; ++block)
        x += 0.5 / 100.0;
    EXPECT_EQ(r.rf_Frequency, static_cast<float>(static_cast<int>(std::pow(10.0, 2 * x + 2))));
    EXPECT_LT(r.rf_Frequency, 1000.0f);
}

// Sweeping several filters side by side gives each exactly its own sweep, whatever the group sizes.
TEST(SweepFilters, EachFilterOfAGroupEqualsItsOwnSweep) {
    // Groups of 1 to 11 filters; each chunk has an even sample count from 2 to 2000, within the
    // 2006 shorts of each 1001-frame wave, and about one filter in four keeps a still cutoff.
    mixer_test::Lcg random(5);
    for (int count = 1; count <= 11; ++count) {
        // Sized once and never grown, so the pointers the sweeps hold into together stay valid,
        // and each filter's state carries over through all three chunks.
        std::vector<ResonFilter> together(static_cast<std::size_t>(count));
        std::vector<ResonFilter> alone(static_cast<std::size_t>(count));
        std::vector<std::vector<SHORT>> dataTogether;
        std::vector<FilterSweep> sweeps;
        for (int k = 0; k < count; ++k)
            dataTogether.push_back(mixer_test::MakeWave(1001, static_cast<std::uint32_t>(k)));
        std::vector<std::vector<SHORT>> dataAlone = dataTogether;
        for (int chunk = 0; chunk < 3; ++chunk) {
            const DWORD samples = static_cast<DWORD>(random.Range(1, 1000)) * 2;
            sweeps.clear();
            for (int k = 0; k < count; ++k) {
                const int from = random.Range(0, 16383);
                const int to = random.Range(0, 3) == 0 ? from : random.Range(0, 16383);
                const auto q = static_cast<float>(random.Range(1, 32));
                sweeps.push_back({&together[static_cast<std::size_t>(k)],
                                  dataTogether[static_cast<std::size_t>(k)].data(), from, to, q});
                SweepFilter(&alone[static_cast<std::size_t>(k)],
                            dataAlone[static_cast<std::size_t>(k)].data(), samples, from, to, q, 44100);
            }
            SweepFilters(sweeps.data(), count, samples, 44100);
            for (int k = 0; k < count; ++k) {
                // ASSERT stops at the first differing filter instead of flooding the log.
                ASSERT_EQ(dataTogether[static_cast<std::size_t>(k)], dataAlone[static_cast<std::size_t>(k)])
                    << count << " filters, filter " << k << ", chunk " << chunk;
                ASSERT_EQ(together[static_cast<std::size_t>(k)].rf_Y1[1],
                          alone[static_cast<std::size_t>(k)].rf_Y1[1]);
            }
        }
    }
}

TEST(FilterReson, LimitsTheOutputButKeepsTheUnlimitedState) {
    ResonFilter r;
    CalcResonCoefficients(&r, 44100, 1000, 1000);
    // With zero input the new values come from the feedback alone, which the test expects to pass
    // beyond -1e6 on the left; the output is held to -32767 and 32767.
    r.rf_Y1[0] = -1.0e6;
    r.rf_Y1[1] = 1.0e6;
    std::vector<SHORT> data = {0, 0};
    FilterReson(&r, data.data(), 2);
    EXPECT_EQ(data, (std::vector<SHORT>{-32767, 32767}));
    // The state keeps the unheld value, and y2 takes the old y1.
    EXPECT_LT(r.rf_Y1[0], -1.0e6);
    EXPECT_EQ(r.rf_Y2[0], -1.0e6);
}

struct DistortionCase {
    std::string name;
    int amount;
    std::vector<SHORT> in;
    std::vector<SHORT> out;
};

class DistortionCurve : public testing::TestWithParam<DistortionCase> {};

TEST_P(DistortionCurve, ShapesSamples) {
    const DistortionCase& c = GetParam();
    std::vector<SHORT> data = c.in;
    // The amount 0..16384 becomes 0..1, with the knee at -10 dB as in DistortSample.
    Distort(data.data(), static_cast<DWORD>(data.size()), static_cast<float>(c.amount) / 16384.0f, -10.0f);
    EXPECT_EQ(data, c.out);
}

// At half amount 1000 becomes 3162 and -32768 becomes -32767; the smallest amount gives a gain of
// 10^(1/16384), about 1.00014, so 10000 becomes 10001; amount zero leaves even -32768 unchanged,
// so nothing is processed at all; with an odd count the last sample is left as it was.
INSTANTIATE_TEST_SUITE_P(
    Amounts, DistortionCurve,
    testing::Values(
        DistortionCase{"HalfAmount",
                       8192,
                       {1000, -1000, 10000, 32767, -32768, 0},
                       {3162, -3162, 17115, 32767, -32767, 0}},
        DistortionCase{"FullAmount", 16384, {1000, 10000, 20000, -20000}, {10000, 19380, 29358, -29358}},
        DistortionCase{"ZeroLeavesTheDataAlone", 0, {10000, -32768}, {10000, -32768}},
        DistortionCase{"SmallestAmount", 1, {10000, -10000}, {10001, -10001}},
        DistortionCase{"AnOddSampleCountLeavesTheLastOne", 16384, {1000, 1000, 1000}, {10000, 10000, 1000}}),
    [](const testing::TestParamInfo<DistortionCase>& info) { return info.param.name; });

TEST(Distort, EverySampleValueFollowsTheCurve) {
    // Every one of the 65536 sample values is checked against DistortSample for each amount.
    for (int amount : {1, 2000, 8192, 12345, 16384}) {
        std::vector<SHORT> data;
        for (int s = -32768; s <= 32767; ++s)
            data.push_back(static_cast<SHORT>(s));
        Distort(data.data(), static_cast<DWORD>(data.size()), static_cast<float>(amount) / 16384.0f, -10.0f);
        for (int s = -32768; s <= 32767; ++s)
            ASSERT_EQ(data[static_cast<std::size_t>(s + 32768)],
                      mixer_test::DistortSample(s, static_cast<float>(amount) / 16384.0f))
                << "amount " << amount << " sample " << s;
    }
}

} // namespace
