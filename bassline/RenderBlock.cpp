// RenderBlock: the per-sample voice of the bassline (sequencer steps, envelopes, oscillator, filter, drive).
// Host's thread, realtime: no allocation, no lock, no I/O.
#include "bassline/RenderBlockReference.h"
#include "bassline/Rounding.h"
#include "bassline/SineThreshold.h"
#include "bassline/SynthEngine.h"
#include "bassline/SynthLiveParameters.h"

#include <cmath>
#include <numbers>

namespace {

// The pattern as it stood when the block started: edits during the block take effect at the next one.
struct BlockPattern {
    int stepCount;
    std::array<StepNote, kMaxSteps> notes;
    std::array<std::int32_t, kMaxSteps> gates;
    std::array<std::int32_t, kMaxSteps> slides;
    std::array<std::int32_t, kMaxSteps> accents;
};

// v limited to lo..hi (lo < hi); a value that is no number stays one.
double Clamp(double v, double lo, double hi) {
    const double below = v > hi ? hi : v;
    return below < lo ? lo : below;
}

// The counter counts on past 2^31 as a 32-bit register does, without signed overflow.
std::int32_t NextCount(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
}

// Filter memories and the accent envelope's decay below this are taken as 0, checked every kFlushInterval
// samples. Output samples need |y| of at least 1/64000; values this small, and any difference that flushing
// them makes, stay this small in a filter that never amplifies and vanish when the next sound is added, so no
// output sample changes. Left alone they would sink into subnormal numbers, which the processor handles up to
// a hundred times slower.
constexpr double kNegligible = 1e-200;
constexpr int kFlushInterval = 16;

void FlushNegligible(double& v) {
    if (std::abs(v) < kNegligible)
        v = 0.0;
}

// The three pulse-width comparisons of the oscillator, either bounded (fast) or evaluated directly.
template <bool kBounded> struct PulseComparisons {
    SineThreshold<SawPulseSine> sawPulse;
    SineThreshold<SawAuxSine> sawAux;
    SineThreshold<SquarePulseSine> squarePulse;

    template <class Sine> static bool Exceeded(SineThreshold<Sine>& threshold, double phase, std::int32_t n) {
        if constexpr (kBounded)
            return threshold.Exceeded(phase, n);
        else
            return SineThreshold<Sine>::ExceededDirectly(phase, n);
    }
};

// What a block fixes at its start: the pattern copy, the four parameter ramps and whether the drive is on.
struct BlockSetup {
    BlockPattern pattern;
    double cut, env, damp, acc;                 // ramp values of the first sample
    double cutStep, envStep, dampStep, accStep; // their growth per sample
    bool driveOn;
};

// Block start: takes the block parameters, moves the ramp starts to them and copies the pattern. The tune and
// the drive amount in force now go into the state too.
void StartBlock(TSynthState& s, int n, const SynthLiveParameters& live, BlockSetup& b) {
    s.tune = live.tune.load(std::memory_order_relaxed);
    s.driveMix = live.driveMix.load(std::memory_order_relaxed);
    if (0.05 > s.decayTime)
        s.decayTime = 0.05;
    s.blockCutoff = s.cutoff;
    s.blockDamping = 1.0 - s.resonance;
    s.blockEnvMod = s.envMod;
    s.blockAccent = s.accentLevel;
    s.filterAttackBase = 0.1 * s.filterAttackDamping + 0.9;
    s.filterDecayCoef = std::numbers::ln10 / (s.renderRate * 3.0 * s.decayTime);
    s.oscMode = RoundToInt(s.waveform);

    b.cut = s.prevCutoff;
    b.env = s.prevEnvMod;
    b.damp = s.prevDamping;
    b.acc = s.prevAccent;
    b.cutStep = b.envStep = b.dampStep = b.accStep = 0.0;
    if (n > 0) {
        b.cutStep = (s.blockCutoff - s.prevCutoff) / n;
        b.envStep = (s.blockEnvMod - s.prevEnvMod) / n;
        b.dampStep = (s.blockDamping - s.prevDamping) / n;
        b.accStep = (s.blockAccent - s.prevAccent) / n;
    }
    s.prevCutoff = s.blockCutoff;
    s.prevEnvMod = s.blockEnvMod;
    s.prevDamping = s.blockDamping;
    s.prevAccent = s.blockAccent;
    b.driveOn = s.driveMix != 0.0;

    b.pattern.stepCount = (s.stepCount >= 1 && s.stepCount <= kMaxSteps) ? s.stepCount : kPatternSteps;
    b.pattern.notes = s.notes;
    b.pattern.gates = s.gates;
    b.pattern.slides = s.slides;
    b.pattern.accents = s.accents;
}

// Oscillator mode and drive as template arguments let the compiler drop what a block does not use; kAtRunTime
// reads them from the state instead.
constexpr int kAtRunTime = -1;
constexpr int kSilentMode = 6; // any mode outside 0..5

// Called before each sample of a block with its index; the renderer's own does nothing.
struct NoSampleHook {
    void operator()(int) const {}
};

// The samples of one block. kFast: bounded pulse-width comparisons and flushing of negligible values; without
// it every step is evaluated exactly as written, the reference the fast path is checked against.
template <bool kFast, int kMode, int kDrive, class SampleHook = NoSampleHook>
void RenderSamples(TSynthState& s, const BlockSetup& b, const SynthLiveParameters& live, std::int16_t* out,
                   int n, const SampleHook& beforeSample = {}) {
    const BlockPattern& pattern = b.pattern;
    const int oscMode = kMode == kAtRunTime ? s.oscMode : kMode;
    const bool driveOn = kDrive == kAtRunTime ? b.driveOn : kDrive != 0;
    double cut = b.cut, env = b.env, damp = b.damp, acc = b.acc;
    const double cutStep = b.cutStep, envStep = b.envStep, dampStep = b.dampStep, accStep = b.accStep;

    // Working state in locals for the loop, written back at the end.
    const double rate = s.renderRate;
    const double secondsPerSample = 1.0 / s.renderRate;
    const int samplesPerStep = s.samplesPerStep;
    // The release starts at the first sample whose place in the step is at least 0.6 steps: for a
    // whole-number place that is the first whole number not below 0.6 * samplesPerStep.
    const int releaseStart = static_cast<int>(std::ceil(0.6 * samplesPerStep));
    const double driveGain = s.driveGain, outputGain = s.outputGain;
    const double filterAttackBase = s.filterAttackBase, filterDecayCoef = s.filterDecayCoef;
    int step = (s.step >= 0 && s.step < pattern.stepCount) ? s.step : 0;
    int sampleInStep = s.sampleInStep;
    std::int32_t curSlide = s.curSlide, prevSlide = s.prevSlide, curAccent = s.curAccent, curGate = s.curGate;
    std::int32_t ampState = s.ampState, filterState = s.filterState, accentState = s.accentState;
    std::int32_t counter = s.sampleCounter;
    double targetFreq = s.targetFreq, curFreq = s.curFreq;
    double ampEnv = s.ampEnv, filterEnv = s.filterEnv, accentEnv = s.accentEnv;
    double filterAttackCoef = s.filterAttackCoef, filterDecayRate = s.filterDecayRate;
    double ampAttackCoef = s.ampAttackCoef, ampDecayCoef = s.ampDecayCoef, releaseCoef = s.releaseCoef;
    double phase = s.phase, phase2 = s.phase2, aux = s.aux, oscSmooth = s.oscSmooth;
    double svfLow = s.svfLow, svfBand = s.svfBand, svfHigh = s.svfHigh, postLow = s.postLow;
    double time = s.time;

    PulseComparisons<kFast> pulses;
    // Phase increments follow curFreq, which changes only at step starts and while gliding.
    double cachedFreq = 0.0, inc2 = 0.0, inc4 = 0.0, incAux = 0.0;
    double keyTrack = 0.0; // curFreq / 5512.5

    for (int i = 0; i < n; ++i) {
        beforeSample(i);
        // 1. Step start.
        if (sampleInStep == 0) {
            const StepNote& note = pattern.notes[step];
            targetFreq =
                NoteToFrequency(note[0], note[1], note[2], live.tune.load(std::memory_order_relaxed) * 12.0);
            curGate = pattern.gates[step];
            curSlide = pattern.slides[step];
            curAccent = pattern.accents[step];
            if (prevSlide == 0) {
                ampState = filterState = curGate != 0 ? kAttack : kHold;
                curFreq = targetFreq;
                ampAttackCoef = 0.01;
                ampDecayCoef = 0.0;
                releaseCoef = 0.0025;
                filterAttackCoef = 1.0 - filterAttackBase;
                filterDecayRate = filterDecayCoef;
                if (curAccent != 0) {
                    filterDecayRate = 0.0008;
                    ampDecayCoef = 0.00001;
                    accentState = kAttack;
                }
            }
        }
        // 2. Gate.
        if (sampleInStep >= releaseStart && curSlide == 0)
            ampState = filterState = kRelease;
        // 3. Advance.
        if (++sampleInStep >= samplesPerStep) {
            sampleInStep = 0;
            prevSlide = curSlide;
            if (++step >= pattern.stepCount)
                step = 0;
        }
        // 4. Glide.
        if (prevSlide != 0)
            curFreq += (targetFreq - curFreq) * 0.03;
        // 5. Amplitude envelope.
        switch (ampState) {
        case kAttack:
            ampEnv += (1.1 - ampEnv) * ampAttackCoef;
            if (ampEnv >= 1.0) {
                ampState = kDecay;
                ampEnv -= ampEnv * ampDecayCoef;
            }
            break;
        case kDecay:
            ampEnv -= ampEnv * ampDecayCoef;
            break;
        case kRelease:
            ampEnv -= ampEnv * releaseCoef;
            break;
        default:
            break;
        }
        // 6. Filter envelope.
        if (filterState == kAttack) {
            filterEnv += (1.1 - filterEnv) * filterAttackCoef;
            if (filterEnv >= 1.0)
                filterState = kDecay;
        } else if (filterState == kDecay || filterState == kRelease) {
            filterEnv -= filterEnv * filterDecayRate;
        }
        // 7. Accent envelope.
        if (accentState == kAttack) {
            accentEnv += (1.1 - accentEnv) * (damp * 0.009 + 0.001);
            if (accentEnv >= 1.0)
                accentState = kDecay;
        } else if (accentState == kDecay) {
            accentEnv -= accentEnv * 0.0004;
        }
        // Terms of curFreq, computed again only when it changes (at step starts and while gliding).
        if (!(curFreq == cachedFreq)) {
            cachedFreq = curFreq;
            inc2 = 2.0 * curFreq / rate;
            inc4 = 4.0 * curFreq / rate;
            incAux = oscMode == 3 ? 2.022 * curFreq / rate : 1.01 * curFreq / rate;
            keyTrack = curFreq / 5512.5;
        }
        // 8. Oscillator.
        double x = 0.0;
        if (curFreq != 0.0) {
            switch (oscMode) {
            case 0: {
                phase += inc2;
                if (phase > 1.0)
                    phase = -1.0;
                const double p1 = pulses.Exceeded(pulses.sawPulse, phase, counter) ? 1.0 : -1.0;
                phase2 += inc4;
                if (phase2 > 1.0)
                    phase2 = -1.0;
                aux = pulses.Exceeded(pulses.sawAux, phase2, counter) ? 1.0 : -1.0;
                oscSmooth += (p1 + aux - oscSmooth) * 0.4;
                x = Clamp(1.1 * oscSmooth, -1.0, 1.0);
                break;
            }
            case 1:
                phase += inc2;
                if (phase > 1.0)
                    phase = -1.0;
                oscSmooth += (phase - oscSmooth) * 0.5;
                x = Clamp(160.0 * oscSmooth, -1.0, 1.0);
                break;
            case 2: {
                phase += inc4;
                if (phase > 1.0)
                    phase = -1.0;
                double t = std::abs(phase) - 0.5;
                t = pulses.Exceeded(pulses.squarePulse, phase, counter) ? t + 0.5 : t - 0.5;
                oscSmooth += (t - oscSmooth) * 0.4;
                x = Clamp(1.1 * oscSmooth, -1.0, 1.0);
                break;
            }
            case 3:
            case 4:
                phase2 += inc2;
                if (phase2 > 1.0)
                    phase2 = -1.0;
                aux += incAux;
                if (aux > 1.0)
                    aux = -1.0;
                x = phase2 - aux;
                break;
            case 5:
                phase2 += inc2;
                if (phase2 > 1.0)
                    phase2 = -1.0;
                x = phase2 > 0.98 * std::sin(0.5 * time * 3.1415926) ? 1.0 : -1.0;
                break;
            default: // a mode no editor sets (only a stored state can hold one): silent
                break;
            }
            x = x * 0.7;
        }
        // 9. Gain and filter frequency.
        const double g = 7.0 * accentEnv * acc + ampEnv;
        const double e = 2.0 * accentEnv * acc + filterEnv;
        const double fc = Clamp(cut + e * env * (cut + 0.3) + keyTrack, 0.0, 1.0);
        // 10. Filter damping.
        const double q = Clamp(damp * (1.0 - 0.8 * fc), 0.0001, 0.9999);
        // 11. Filter.
        svfHigh = (0.8 * q + 0.2) * x - q * svfBand - svfLow;
        svfBand += fc * svfHigh;
        svfLow += fc * svfBand;
        postLow += (svfLow - postLow) * fc;
        double y = postLow * g;
        if constexpr (kFast) {
            if (i % kFlushInterval == 0) {
                FlushNegligible(svfLow);
                FlushNegligible(svfBand);
                FlushNegligible(postLow);
                if (accentState == kDecay)
                    FlushNegligible(accentEnv);
            }
        }
        // 12. Drive: the amount is read at every sample.
        if (driveOn) {
            const double mix = live.driveMix.load(std::memory_order_relaxed);
            const double d = Clamp(y * driveGain, -1.0, 1.0);
            y = (1.0 - mix) * y + mix * d;
        }
        // 13. Output; a value that is no number (only from a damaged state) is written as silence.
        y = Clamp(y * outputGain, -1.0, 1.0);
        out[i] = y == y ? static_cast<std::int16_t>(RoundSmall(y * 32000.0)) : std::int16_t{0};
        // 14. Ramps and clocks.
        cut += cutStep;
        env += envStep;
        damp += dampStep;
        acc += accStep;
        time += secondsPerSample;
        counter = NextCount(counter);
    }

    s.step = step;
    s.sampleInStep = sampleInStep;
    s.curSlide = curSlide;
    s.prevSlide = prevSlide;
    s.curAccent = curAccent;
    s.curGate = curGate;
    s.ampState = ampState;
    s.filterState = filterState;
    s.accentState = accentState;
    s.sampleCounter = counter;
    s.targetFreq = targetFreq;
    s.curFreq = curFreq;
    s.ampEnv = ampEnv;
    s.filterEnv = filterEnv;
    s.accentEnv = accentEnv;
    s.filterAttackCoef = filterAttackCoef;
    s.filterDecayRate = filterDecayRate;
    s.ampAttackCoef = ampAttackCoef;
    s.ampDecayCoef = ampDecayCoef;
    s.releaseCoef = releaseCoef;
    s.phase = phase;
    s.phase2 = phase2;
    s.aux = aux;
    s.oscSmooth = oscSmooth;
    s.svfLow = svfLow;
    s.svfBand = svfBand;
    s.svfHigh = svfHigh;
    s.postLow = postLow;
    s.time = time;
}

template <int kMode>
void RenderMode(TSynthState& s, const BlockSetup& b, const SynthLiveParameters& live, std::int16_t* out,
                int n) {
    if (b.driveOn)
        RenderSamples<true, kMode, 1>(s, b, live, out, n);
    else
        RenderSamples<true, kMode, 0>(s, b, live, out, n);
}

// Without live parameters a block renders with the state's own tune and drive amount.
struct OwnLiveParameters : SynthLiveParameters {
    explicit OwnLiveParameters(const TSynthState& s) {
        tune.store(s.tune, std::memory_order_relaxed);
        driveMix.store(s.driveMix, std::memory_order_relaxed);
    }
};

} // namespace

void RenderBlock(TSynthState& state, std::int16_t* buffer, int count, const SynthLiveParameters* live) {
    const OwnLiveParameters own(state);
    const SynthLiveParameters& parameters = live != nullptr ? *live : own;
    BlockSetup block;
    StartBlock(state, count, parameters, block);
    if (count <= 0 || buffer == nullptr)
        return;
    switch (state.oscMode) {
    case 0:
        return RenderMode<0>(state, block, parameters, buffer, count);
    case 1:
        return RenderMode<1>(state, block, parameters, buffer, count);
    case 2:
        return RenderMode<2>(state, block, parameters, buffer, count);
    case 3:
        return RenderMode<3>(state, block, parameters, buffer, count);
    case 4:
        return RenderMode<4>(state, block, parameters, buffer, count);
    case 5:
        return RenderMode<5>(state, block, parameters, buffer, count);
    default:
        return RenderMode<kSilentMode>(state, block, parameters, buffer, count);
    }
}

void RenderBlockReference(TSynthState& state, std::int16_t* buffer, int count,
                          const SynthLiveParameters* live, const std::function<void(int)>& beforeSample) {
    const OwnLiveParameters own(state);
    const SynthLiveParameters& parameters = live != nullptr ? *live : own;
    BlockSetup block;
    StartBlock(state, count, parameters, block);
    if (count <= 0 || buffer == nullptr)
        return;
    const auto hook = [&beforeSample](int i) {
        if (beforeSample)
            beforeSample(i);
    };
    RenderSamples<false, kAtRunTime, kAtRunTime>(state, block, parameters, buffer, count, hook);
}
