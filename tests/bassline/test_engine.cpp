// The synthesis engine: step length and sequencer placement, note frequencies, the step timeline, pitch,
// onsets and the limits of what a state can do to the renderer.
#include "EngineFixtures.h"
#include "PitchEstimate.h"
#include "bassline/Rounding.h"
#include "bassline/SineThreshold.h"
#include "bassline/SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int kStep120 = 5512; // Round(Round(44100 * 240 / 120) / 16) = Round(5512.5), halves to even

// The step length rule written out: two roundings to nearest, halves to even.
int StepLengthByRule(int rate, double bpm) {
    // A bar is 240 / bpm seconds. At 130 bpm and 44100 Hz that is 81415.38 samples, rounded to
    // 81415; a sixteenth, 5088.44, rounds to 5088. nearbyint follows the default mode, which
    // rounds to nearest with halves going to even.
    return static_cast<int>(std::nearbyint(std::nearbyint(rate * 240.0 / bpm) * 0.0625));
}

TEST(StepLength, FollowsTempoAndRate) {
    struct Case {
        const char* name;
        int rate;
        double bpm;
        int expected;
    };
    // The last three rows take their expected value from the rule itself, so they check agreement
    // with it rather than a hand count.
    const Case cases[] = {
        {"120 bpm at 44100 Hz rounds 5512.5 to even", 44100, 120.0, kStep120},
        {"120 bpm at 48000 Hz", 48000, 120.0, 6000},
        {"125 bpm", 44100, 125.0, 5292},
        {"130 bpm rounds the bar first", 44100, 130.0, 5088},
        {"fractional tempo", 44100, 97.3, StepLengthByRule(44100, 97.3)},
        {"slow tempo at 96000 Hz", 96000, 40.0, StepLengthByRule(96000, 40.0)},
        {"half a step rounds to even upward", 22050, 24.0, StepLengthByRule(22050, 24.0)},
    };
    for (const Case& c : cases) {
        TSynthState state;
        ResetEngine(state);
        state.renderRate = c.rate;
        // renderRate is set before SetTempo because the step length is worked out from the rate in
        // force at that call.
        SetTempo(state, c.bpm);
        EXPECT_EQ(state.samplesPerStep, c.expected) << c.name;
    }
}

// ResetEngine leaves 5512 samples per step, and a tempo that is zero, negative or not finite must
// leave that value unchanged.
TEST(StepLength, TemposWithoutMeaningKeepTheStepLength) {
    struct Case {
        const char* name;
        double bpm;
    };
    const Case cases[] = {
        {"zero", 0.0},
        {"negative", -120.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"infinite", std::numeric_limits<double>::infinity()},
        {"minus infinite", -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        TSynthState state;
        ResetEngine(state);
        SetTempo(state, c.bpm);
        EXPECT_EQ(state.samplesPerStep, kStep120) << c.name;
    }
}

TEST(StepLength, ExtremeTemposStayUsable) {
    TSynthState state;
    ResetEngine(state);
    // At 1e12 bpm the bar rounds to 0 samples; the step length is held at 1 or more, as
    // SetStepLength also shows below for -5000.
    SetTempo(state, 1e12);
    EXPECT_EQ(state.samplesPerStep, 1) << "a bar of no samples still steps one sample at a time";
    // A tempo of 1e-300 bpm asks for a bar far beyond the int range; the result must stay large
    // and positive rather than wrap.
    SetTempo(state, 1e-300);
    EXPECT_GT(state.samplesPerStep, 100000000) << "a tiny tempo saturates instead of overflowing";
    SetStepLength(state, -5000);
    EXPECT_EQ(state.samplesPerStep, 1);
}

TEST(SongPosition, PlacesStepAndSampleInStep) {
    struct Case {
        const char* name;
        int position;
    };
    const Case cases[] = {
        {"start", 0},
        {"last sample of step 1", kStep120 - 1},
        {"start of step 2", kStep120},
        {"inside step 9", 8 * kStep120 + 1234},
        {"wraps after 16 steps", 16 * kStep120},
        {"second bar, step 2 plus 3", 17 * kStep120 + 3},
        {"one sample before the song", -1},
        {"one step before the song", -kStep120},
        {"far before the song", std::numeric_limits<int>::min()},
        {"far into the song", std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        TSynthState state;
        ResetEngine(state);
        SetSongPosition(state, c.position);
        // Floor division: positions before 0 continue the pattern backwards.
        const std::int64_t p = c.position;
        // C++ integer division truncates toward zero, so a negative remainder is raised by one
        // step length and the index lowered by one. For example, -1 gives index -1 at sample 5511,
        // which is step 16 of the pattern.
        std::int64_t stepIndex = p / kStep120, inStep = p % kStep120;
        if (inStep < 0) {
            inStep += kStep120;
            --stepIndex;
        }
        // The double modulo keeps the step in 0 to 15 for negative indices as well.
        const std::int64_t step = ((stepIndex % 16) + 16) % 16;
        EXPECT_EQ(state.sampleInStep, inStep) << c.name;
        EXPECT_EQ(state.step, step) << c.name;
    }
}

TEST(SongPosition, UsesTheStepLengthInForce) {
    TSynthState state;
    ResetEngine(state);
    // With a step length of 0 a position cannot be divided into steps; the test only requires the
    // engine to land on a valid step.
    state.samplesPerStep = 0; // a state the engine never makes itself
    SetSongPosition(state, 12345);
    EXPECT_GE(state.step, 0);
    EXPECT_LT(state.step, 16);
}

// f-3 is the 88 Hz reference. Every sounding note is that frequency times 2 to the power of its
// semitone distance over 12, with the transposition added in semitones.
TEST(NoteFrequency, FollowsTheTwelveToneScaleFrom44Hz) {
    struct Case {
        const char* name;
        std::string note;
        double transposition;
        double semitonesFromF3; // 0 when the note is silent
        bool sounds;
    };
    const Case cases[] = {
        {"f-3 is 88 Hz", "f-3", 0, 0, true},
        {"a-2", "a-2", 0, -8, true},
        {"c-2", "c-2", 0, -17, true},
        {"d#3", "d#3", 0, -2, true},
        {"a-4", "a-4", 0, 16, true},
        {"b-4, highest of the editor", "b-4", 0, 18, true},
        {"f-3 an octave up", "f-3", 12, 12, true},
        {"f-3 a fifth down", "f-3", -7, -7, true},
        {"rest", "---", 0, 0, false},
        {"upper case letter", "C-2", 0, 0, false},
        {"accidental on e", "e#3", 0, 0, false},
        {"octave that is no digit", "c-x", 0, 0, false},
        {"letter that is no note", "x#3", 0, 0, false},
    };
    for (const Case& c : cases) {
        const double f = NoteToFrequency(c.note[0], c.note[1], c.note[2], c.transposition);
        if (!c.sounds) {
            EXPECT_EQ(f, 0.0) << c.name;
            continue;
        }
        // a-2 lies 8 semitones below f-3: 88 × 2^(-8/12) ≈ 55.44 Hz. c-2, at -17, gives about
        // 32.96 Hz.
        const double expected = 88.0 * std::exp2(c.semitonesFromF3 / 12.0);
        EXPECT_NEAR(f, expected, expected * 1e-12) << c.name;
    }
}

TEST(ResetEngine, GivesTheDocumentedStartingState) {
    TSynthState state;
    // Filling the state with 0xA5 bytes first means every field checked below must have been
    // written by ResetEngine.
    std::memset(&state, 0xA5, sizeof state);
    ResetEngine(state);
    EXPECT_EQ(state.stepCount, 16);
    EXPECT_DOUBLE_EQ(state.cutoff, 0.1);
    EXPECT_DOUBLE_EQ(state.envMod, 0.05);
    EXPECT_DOUBLE_EQ(state.accentLevel, 0.2);
    EXPECT_DOUBLE_EQ(state.decayTime, 0.98);
    EXPECT_DOUBLE_EQ(state.releaseCoef, 0.994);
    EXPECT_DOUBLE_EQ(state.outputGain, 0.93);
    EXPECT_DOUBLE_EQ(state.driveGain, 4.0);
    EXPECT_EQ(state.renderRate, 44100);
    EXPECT_EQ(state.samplesPerStep, kStep120);
    EXPECT_EQ(state.sampleCounter, 0);
    EXPECT_EQ(state.phase, 0.0);
    // Steps 1, 5, 9 and 13 hold notes and the others rest; the 48 steps past 16 are rests with
    // gate 0.
    const std::string expectedNotes = "c-2---------d#3---------f-3---------a-4---------";
    for (int step = 0; step < 64; ++step) {
        const std::string note(state.notes[step].begin(), state.notes[step].end());
        EXPECT_EQ(note, step < 16 ? expectedNotes.substr(3 * step, 3) : "---") << "step " << step + 1;
        EXPECT_EQ(state.gates[step], step < 16 ? 1 : 0) << "step " << step + 1;
        // Slides sit on steps 2 and 5, indices 1 and 4: the rest after c-2, and the d#3.
        EXPECT_EQ(state.slides[step], (step == 1 || step == 4) ? 1 : 0) << "step " << step + 1;
        EXPECT_EQ(state.accents[step], 0);
    }
}

// The default pattern at 120 bpm, followed sample by sample through its first six steps.
class DefaultPatternTimeline : public ::testing::Test {
  protected:
    void SetUp() override { ResetEngine(state); }
    // Renders until `sample` samples have been rendered since the start.
    void RenderUntil(int sample) {
        // Only the difference is rendered, so each call must ask for more samples than the one
        // before.
        std::vector<std::int16_t> out(sample - rendered);
        RenderBlock(state, out.data(), static_cast<int>(out.size()));
        rendered = sample;
    }
    TSynthState state;
    int rendered = 0;
};

// The release comes at 60 % of the 5512-sample step, 3307.2. Index 3308 is the first sample past
// it, so the release shows only once that sample has been rendered.
TEST_F(DefaultPatternTimeline, FirstStepIsReleasedFromItsSample3308) {
    RenderUntil(1);
    // 32.963 Hz is 88 Hz lowered by 17 semitones: 88 × 2^(-17/12).
    EXPECT_NEAR(state.curFreq, 32.963, 0.001) << "c-2 sounds at once";
    RenderUntil(3308);
    EXPECT_NE(state.ampState, kRelease);
    RenderUntil(3309);
    EXPECT_EQ(state.ampState, kRelease);
    EXPECT_EQ(state.filterState, kRelease);
}

TEST_F(DefaultPatternTimeline, RestWithSlideRetriggersSilentlyAndIsNotReleased) {
    RenderUntil(kStep120 + 1);
    EXPECT_EQ(state.ampState, kAttack) << "step 2 retriggers";
    EXPECT_EQ(state.curFreq, 0.0) << "a rest silences the oscillator";
    RenderUntil(2 * kStep120);
    EXPECT_NE(state.ampState, kRelease) << "a slide step is never released";
    // After exactly two steps the step index already reads 2, and prevSlide holds the slide flag
    // of step 2.
    EXPECT_EQ(state.step, 2);
    EXPECT_EQ(state.prevSlide, 1);
}

TEST_F(DefaultPatternTimeline, TiedStepDoesNotRetrigger) {
    RenderUntil(2 * kStep120);
    const std::int32_t stageBefore = state.ampState;
    // This is an ASSERT because the check after one more sample means something only if step 2
    // left the envelope decaying.
    ASSERT_EQ(stageBefore, kDecay);
    RenderUntil(2 * kStep120 + 1);
    EXPECT_EQ(state.ampState, stageBefore) << "step 3 is tied to step 2";
}

TEST_F(DefaultPatternTimeline, SlideIntoRestGlidesThreePercentPerSample) {
    // Five whole steps put the render at the start of step 6, a rest that step 5's slide glides
    // into.
    RenderUntil(5 * kStep120);
    const double start = state.curFreq;
    EXPECT_NEAR(start, 78.399, 0.001) << "d#3 of step 5";
    RenderUntil(5 * kStep120 + 10);
    // The expected value repeats the engine's arithmetic in the same order, so exact equality
    // holds; after 10 samples it is 78.399 × 0.97^10 ≈ 57.8 Hz.
    double expected = start;
    for (int i = 0; i < 10; ++i)
        expected += (0.0 - expected) * 0.03;
    EXPECT_EQ(state.curFreq, expected);
    EXPECT_EQ(state.targetFreq, 0.0);
}

TEST_F(DefaultPatternTimeline, AccentedStepUsesFixedDecaysAndRestartsTheAccent) {
    // Step 1 is accented before anything is rendered, so the accent applies from its first sample.
    state.accents[0] = 1;
    RenderUntil(1);
    EXPECT_EQ(state.filterDecayRate, 0.0008);
    EXPECT_EQ(state.ampDecayCoef, 0.00001);
    EXPECT_EQ(state.accentState, kAttack);
    RenderUntil(8 * kStep120 + 1);
    // Without an accent, the filter decay rate is ln 10 spread over 3 × decayTime seconds: 2.3026
    // / (44100 × 3 × 0.98) ≈ 1.78e-5 per sample. Step 9, f-3, has no accent.
    EXPECT_DOUBLE_EQ(state.filterDecayRate, std::log(10.0) / (44100 * 3.0 * 0.98))
        << "step 9 is not accented";
}

TEST(RenderBlock, EmptyBlockMovesTheRampStartsAndWritesNothing) {
    TSynthState state;
    ResetEngine(state);
    state.cutoff = 0.4;
    state.resonance = 0.3;
    std::int16_t sentinel = 0x5A5A;
    // A zero-length block writes nothing and counts no samples, yet it still takes the current
    // cutoff and damping (1 minus resonance) as the starting points of the next block's ramps.
    RenderBlock(state, &sentinel, 0);
    EXPECT_EQ(sentinel, 0x5A5A);
    EXPECT_EQ(state.prevCutoff, 0.4);
    EXPECT_EQ(state.prevDamping, 1.0 - 0.3);
    EXPECT_EQ(state.sampleCounter, 0);
    EXPECT_DOUBLE_EQ(state.decayTime, 0.98);
    // Rendering a block raises a decayTime below 0.05 to 0.05.
    state.decayTime = 0.01;
    RenderBlock(state, nullptr, 64);
    EXPECT_EQ(state.decayTime, 0.05) << "the decay time is held at 0.05 or more";
}

TEST(RenderBlock, SampleCounterWrapsWithoutOverflow) {
    TSynthState state;
    ResetEngine(state);
    state.sampleCounter = std::numeric_limits<std::int32_t>::max() - 5;
    Render(state, 100);
    // Starting at max - 5, the counter passes the top after 6 samples and ends 94 above the
    // minimum after 100.
    EXPECT_EQ(state.sampleCounter, std::numeric_limits<std::int32_t>::min() + 94)
        << "the counter wraps like a 32-bit register";
}

// A pattern of notes on odd steps (1, 3, ...) and rests on even ones, bright enough that a note is audible at
// its first sample and the rest before it has died away completely.
TSynthState OnsetPattern(double waveform) {
    TSynthState state = StateWithNotes("c-3---e-3---g-3---a#3---c-4---d#3---f-3---a-3---");
    state.cutoff = 0.9;
    state.waveform = waveform;
    return state;
}

TEST(RenderBlock, StepsStartOnMultiplesOfTheStepLength) {
    for (double waveform : {0.0, 2.0}) {
        TSynthState state = OnsetPattern(waveform);
        Render(state, 16 * kStep120); // one bar to settle, then the bar under test
        SetSongPosition(state, 0);
        // Blocks of 441 samples do not divide 5512, so step starts fall inside blocks and a block
        // edge cannot mask a late step.
        const std::vector<std::int16_t> bar = Render(state, 16 * kStep120, 441);
        // Only the note steps 3, 5, ... 15 are checked; step 1 is skipped because start - 200
        // would wrap below 0 for it.
        for (int step = 2; step < 16; step += 2) {
            const std::size_t start = static_cast<std::size_t>(step) * kStep120;
            // The first sound found from 200 samples early equals the one found from the start
            // only when those 200 samples are all 0, so the step did not start early.
            EXPECT_EQ(FirstSoundFrom(bar, start - 200), FirstSoundFrom(bar, start))
                << "silence before step " << step + 1 << ", waveform " << waveform;
            EXPECT_LT(FirstSoundFrom(bar, start) - start, kOnsetSlack)
                << "sound from the start of step " << step + 1 << ", waveform " << waveform;
        }
    }
}

TEST(RenderBlock, PitchFollowsTheNotesAndTheSquareSoundsAnOctaveHigher) {
    const std::string sequence = "c-2g-2c-3d#3f-3g-3a#3c-4d-4d#4f-4g-4a-4b-4a-2e-3";
    for (double waveform : {0.0, 2.0}) {
        TSynthState state = StateWithNotes(sequence);
        state.cutoff = 0.3;
        state.waveform = waveform;
        const std::vector<std::int16_t> bar = Render(state, 16 * kStep120);
        for (int step = 0; step < 16; ++step) {
            const StepNote& note = state.notes[step];
            const double expected =
                NoteToFrequency(note[0], note[1], note[2], 0) * (waveform == 2.0 ? 2.0 : 1.0);
            // From the settled attack to the release at 60 % of the step.
            const std::span<const std::int16_t> held(bar.data() + step * kStep120 + 600, 2700);
            // The window, 600 to 3300, ends before the release at 3308. The search range of 25 to
            // 1000 Hz covers c-2 at 32.96 Hz up to b-4 doubled by the square, about 498 Hz.
            const double measured = EstimateFrequency(held, 44100, 25, 1000);
            EXPECT_NEAR(measured, expected, expected * 0.02)
                << "step " << step + 1 << ", waveform " << waveform;
        }
    }
}

TEST(RenderBlock, OutputStaysWithin32000ForAnyParameters) {
    // A fixed seed makes every run draw the same 40 states.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> wide(-3.0, 3.0);
    for (int trial = 0; trial < 40; ++trial) {
        TSynthState state;
        ResetEngine(state);
        state.cutoff = wide(random);
        state.envMod = wide(random);
        state.resonance = wide(random);
        state.accentLevel = wide(random);
        state.filterAttackDamping = wide(random);
        state.decayTime = wide(random);
        // The floor of a value in -7.5 to 7.5 gives whole waveform numbers from -8 to 7.
        state.waveform = std::floor(wide(random) * 2.5);
        state.tune = wide(random);
        state.driveMix = wide(random);
        for (int step = 0; step < 16; ++step) {
            state.accents[step] = random() % 2;
            // The comparison gives a bool, so about a third of the steps get a slide flag of 1.
            state.slides[step] = random() % 3 == 0;
        }
        for (const std::int16_t sample : Render(state, 20000))
            ASSERT_LE(std::abs(int{sample}), 32000) << "trial " << trial;
    }
}

TEST(RenderBlock, StateThatIsNoNumberRendersSilence) {
    TSynthState state;
    ResetEngine(state);
    // With a cutoff that is not a number, all 4000 output samples must be 0.
    state.cutoff = std::numeric_limits<double>::quiet_NaN();
    for (const std::int16_t sample : Render(state, 4000))
        ASSERT_EQ(sample, 0);
}

TEST(RenderBlock, StrangeNotesAndModesKeepRendering) {
    TSynthState state = StateWithNotes("c-xC-2e#3a-9\x01\x02\x03g-2c-2c-2c-2c-2c-2c-2c-2c-2c-2c-2");
    // One sample is enough to start step 1, whose octave, x, is not a digit.
    Render(state, 1);
    EXPECT_EQ(state.curFreq, 0.0) << "an octave that is no digit sounds as a rest";
    // Fifteen more steps reach the first sample of step 16, a plain c-2.
    Render(state, 15 * kStep120);
    EXPECT_GT(state.curFreq, 0.0) << "step 16 sounds";

    TSynthState unknownMode = StateWithNotes("c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3c-3");
    unknownMode.waveform = 17.0;
    for (const std::int16_t sample : Render(unknownMode, 3 * kStep120))
        ASSERT_EQ(sample, 0) << "an oscillator mode no editor sets is silent";
}

TEST(Rounding, HalvesGoToEven) {
    struct Case {
        double value;
        double expected;
    };
    // Halves go to even in both directions: -0.5 becomes -0.0, and 5512.5 becomes 5512, as in the
    // step length. RoundToInt must give the same values as ints.
    const Case cases[] = {{0.5, 0.0},   {1.5, 2.0},   {2.5, 2.0},         {-0.5, -0.0},       {-1.5, -2.0},
                          {-2.5, -2.0}, {0.49999, 0}, {31999.5, 32000.0}, {-31998.5, -31998}, {5512.5, 5512}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundSmall(c.value), c.expected) << c.value;
        EXPECT_EQ(RoundToInt(c.value), static_cast<int>(c.expected)) << c.value;
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> values(-40000.0, 40000.0);
    // RoundSmall must agree with nearbyint over ±40000, a range beyond the ±32000 output limit.
    for (int i = 0; i < 100000; ++i) {
        const double v = values(random);
        ASSERT_EQ(RoundSmall(v), std::nearbyint(v)) << v;
    }
    // RoundToInt turns NaN into 0 and holds huge values at the int limits.
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int>::min());
}

// The bounded comparison must answer exactly as the direct one, right at the threshold too.
template <class Sine> void ExpectSameAnswers(std::int32_t first, int count) {
    SineThreshold<Sine> bounded;
    std::mt19937 random(static_cast<unsigned>(first));
    std::uniform_real_distribution<double> phases(-1.0, 1.0);
    std::int32_t n = first;
    for (int i = 0; i < count; ++i) {
        // This is the direct threshold for sample n. The probes sit on it, one representable
        // double to each side of it, 1e-9 to each side, and at one random phase in -1 to 1.
        const double threshold = Sine::kBase + Sine::kDepth * std::sin(Sine::Arg(n));
        const double probes[] = {threshold,
                                 std::nextafter(threshold, 2.0),
                                 std::nextafter(threshold, -2.0),
                                 phases(random),
                                 threshold + 1e-9,
                                 threshold - 1e-9};
        for (const double phase : probes)
            ASSERT_EQ(bounded.Exceeded(phase, n), SineThreshold<Sine>::ExceededDirectly(phase, n))
                << "n " << n << " phase " << phase;
        // Stepping through uint32 lets n run past the int32 maximum and continue from the minimum
        // without signed overflow.
        n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
    }
}

TEST(SineThreshold, AnswersExactlyAsTheDirectComparison) {
    // One start lies 300 below the maximum, so its 600 steps cross the wrap; the minimum itself is
    // also covered.
    const std::int32_t starts[] = {0,
                                   1000,
                                   1 << 20,
                                   -5000,
                                   std::numeric_limits<std::int32_t>::max() - 300,
                                   std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t start : starts) {
        ExpectSameAnswers<SawPulseSine>(start, 600);
        ExpectSameAnswers<SawAuxSine>(start, 600);
        ExpectSameAnswers<SquarePulseSine>(start, 600);
    }
}

} // namespace
