// When an edit reaches the sound. The cutoff, envelope modulation, resonance and accent ramp linearly across
// the next block, from the old value at its first sample to one increment short of the new one at its last:
// checked by rendering the block one sample at a time with the ramp values computed here. The pattern and
// the other block parameters wait for the next block, the tune for the next step, the drive amount for no
// one: checked by changing them in the middle of a block and comparing with a change where it must act.
#include "CaseNames.h"
#include "EngineFixtures.h"
#include "bassline/RenderBlockReference.h"
#include "bassline/SynthLiveParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

constexpr int kStep = 5512;

// A bright, accented pattern, rendered for one bar so that its ramps stand at their values; the next sample
// starts step 1 (an accented c-3).
TSynthState Settled() {
    TSynthState state = StateWithNotes("c-3c-2d#3---g-2c-3---a#2c-3---d#2g-3c-2c-4---f-2");
    for (int step = 0; step < kPatternSteps; step += 3)
        state.accents[step] = 1;
    state.cutoff = 0.2;
    state.envMod = 0.4;
    state.resonance = 0.3;
    state.accentLevel = 0.4;
    Render(state, 16 * kStep);
    return state;
}

// The four ramped values of one sample.
struct Ramps {
    double cut, env, damp, acc;
};

Ramps BlockTargets(const TSynthState& s) {
    return {s.cutoff, s.envMod, 1.0 - s.resonance, s.accentLevel};
}

struct RampCase {
    const char* name;
    void (*change)(TSynthState&);
};

class ParameterRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(ParameterRamp, RunsLinearlyAcrossTheNextBlock) {
    constexpr int n = 64;
    TSynthState block = Settled();
    const Ramps from = BlockTargets(block);
    GetParam().change(block);
    const Ramps to = BlockTargets(block);
    TSynthState bySample = block;

    std::vector<std::int16_t> whole(n), single(n);
    RenderBlock(block, whole.data(), n);
    // The same block one sample at a time, each sample's ramp values set as its ramp starts.
    const Ramps increment{(to.cut - from.cut) / n, (to.env - from.env) / n, (to.damp - from.damp) / n,
                          (to.acc - from.acc) / n};
    Ramps value = from;
    for (int i = 0; i < n; ++i) {
        bySample.prevCutoff = value.cut;
        bySample.prevEnvMod = value.env;
        bySample.prevDamping = value.damp;
        bySample.prevAccent = value.acc;
        RenderBlock(bySample, &single[i], 1);
        value = {value.cut + increment.cut, value.env + increment.env, value.damp + increment.damp,
                 value.acc + increment.acc};
    }
    EXPECT_EQ(whole, single);
    EXPECT_EQ(block.postLow, bySample.postLow);
    EXPECT_EQ(block.svfBand, bySample.svfBand);
    EXPECT_EQ(block.accentEnv, bySample.accentEnv);

    // The block after starts at the new values and holds them.
    EXPECT_EQ(block.prevCutoff, to.cut);
    EXPECT_EQ(block.prevEnvMod, to.env);
    EXPECT_EQ(block.prevDamping, to.damp);
    EXPECT_EQ(block.prevAccent, to.acc);
    for (int i = 0; i < n; ++i)
        RenderBlock(bySample, &single[i], 1);
    RenderBlock(block, whole.data(), n);
    EXPECT_EQ(whole, single);
}

INSTANTIATE_TEST_SUITE_P(EachBlockParameter, ParameterRamp,
                         ::testing::Values(RampCase{"Cutoff", [](TSynthState& s) { s.cutoff = 0.7; }},
                                           RampCase{"EnvelopeModulation",
                                                    [](TSynthState& s) { s.envMod = 0.05; }},
                                           RampCase{"Resonance", [](TSynthState& s) { s.resonance = 0.85; }},
                                           RampCase{"Accent", [](TSynthState& s) { s.accentLevel = 0.9; }},
                                           RampCase{"AllFour",
                                                    [](TSynthState& s) {
                                                        s.cutoff = 0.05;
                                                        s.envMod = 0.9;
                                                        s.resonance = 0.0;
                                                        s.accentLevel = 0.1;
                                                    }}),
                         casenames::RowName());

std::vector<std::int16_t> Joined(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    std::vector<std::int16_t> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Two copies of one state, each with its own live parameters: one is edited in the middle of a block, the
// other where the edit must act. Both render through the reference renderer, which can call back before each
// sample.
class EditTiming : public ::testing::Test {
  protected:
    void Start(const TSynthState& from) {
        edited = compared = from;
        for (SynthLiveParameters* live : {&editedLive, &comparedLive}) {
            live->tune.store(from.tune);
            live->driveMix.store(from.driveMix);
        }
    }
    // A block of the edited copy, with edit(sample index) called before each sample.
    std::vector<std::int16_t> RenderEdited(int count, const std::function<void(int)>& edit = {}) {
        std::vector<std::int16_t> out(count);
        RenderBlockReference(edited, out.data(), count, &editedLive, edit);
        return out;
    }
    std::vector<std::int16_t> RenderCompared(int count) {
        std::vector<std::int16_t> out(count);
        RenderBlockReference(compared, out.data(), count, &comparedLive);
        return out;
    }

    TSynthState edited, compared;
    SynthLiveParameters editedLive, comparedLive;
};

TEST_F(EditTiming, TuneActsAtTheNextStepStart) {
    // A block from the middle of step 1 into step 2 (a c-2, not tied), against a change at step 2's start
    // between two blocks.
    TSynthState state = Settled();
    SetSongPosition(state, kStep - 1000);
    Start(state);
    const auto mid = RenderEdited(2000, [&](int i) {
        if (i == 300)
            editedLive.tune.store(0.5);
    });
    const auto first = RenderCompared(1000);
    comparedLive.tune.store(0.5);
    EXPECT_EQ(mid, Joined(first, RenderCompared(1000)));
}

TEST_F(EditTiming, DriveAmountActsAtOnce) {
    TSynthState state = Settled();
    state.driveMix = 0.02;
    Start(state);
    const auto mid = RenderEdited(1024, [&](int i) {
        if (i == 400)
            editedLive.driveMix.store(0.25);
    });
    const auto first = RenderCompared(400);
    comparedLive.driveMix.store(0.25);
    EXPECT_EQ(mid, Joined(first, RenderCompared(624)));
}

TEST_F(EditTiming, DriveSwitchedOnWaitsForTheNextBlock) {
    Start(Settled());
    const auto mid = RenderEdited(1024, [&](int i) {
        if (i == 400)
            editedLive.driveMix.store(0.25);
    });
    EXPECT_EQ(mid, RenderCompared(1024));
    comparedLive.driveMix.store(0.25);
    EXPECT_EQ(RenderEdited(1024), RenderCompared(1024)) << "on from the next block";
}

TEST_F(EditTiming, PatternAndBlockParametersActAtTheNextBlock) {
    const auto edit = [](TSynthState& s) {
        s.notes[0] = {'g', '-', '4'};
        s.notes[1] = {'a', '#', '2'};
        s.slides[1] = 1;
        s.accents[1] = 1;
        s.gates[2] = 0;
        s.cutoff = 0.6;
        s.resonance = 0.7;
        s.envMod = 0.1;
        s.accentLevel = 0.8;
        s.decayTime = 0.3;
        s.waveform = 2.0;
    };
    // Edited in the middle of a block that crosses into step 2: that block plays on as it started.
    TSynthState state = Settled();
    SetSongPosition(state, kStep - 500);
    Start(state);
    const auto first = RenderEdited(1000, [&](int i) {
        if (i == 200)
            edit(edited);
    });
    const auto mid = Joined(first, RenderEdited(6000));
    const auto firstCompared = RenderCompared(1000);
    edit(compared);
    EXPECT_EQ(mid, Joined(firstCompared, RenderCompared(6000)));
}

} // namespace
