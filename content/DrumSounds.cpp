// How each drum sound is made: sine bodies with pitch sweeps, filtered noise and metallic squares, each with
// its own envelope and a level that sits well in a kit at unity volume.
#include "content/DrumSounds.h"

#include <cmath>

namespace content {
namespace {

// A sine whose frequency follows `frequency(t)`, with amplitude `amplitude(t)`.
template <typename Frequency, typename Amplitude>
Signal SweptSine(double seconds, Frequency frequency, Amplitude amplitude) {
    // The phase is counted in cycles rather than radians and grows by frequency(t)/kSampleRate
    // each sample, so a frequency that changes every sample still gives a smooth wave with no
    // jumps; amplitude and frequency are both read at the sample's own time.
    Signal out = Silence(seconds);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        out[i] = std::sin(2.0 * kPi * phase) * amplitude(t);
        // The phase is advanced only after the sample is written, so sample 0 is sin(0) = 0 and
        // every swept sine starts at a zero crossing.
        phase += frequency(t) / kSampleRate;
    }
    return out;
}

// Noise through a chain of filters, shaped by `amplitude(t)`.
template <typename Amplitude>
Signal ShapedNoise(double seconds, std::uint32_t seed, std::vector<Biquad> filters, Amplitude amplitude) {
    Signal out = Silence(seconds);
    // The filters vector is taken by value, so each call's filters start from their own state;
    // that state then carries from sample to sample, and the filters run in list order.
    Noise noise(seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = noise.Next();
        for (Biquad& filter : filters)
            x = filter.Process(x);
        out[i] = x * amplitude(TimeOf(i));
    }
    return out;
}

// Only the overlap of the two signals is mixed: `into` is never resized, so any samples of `add`
// past its end are dropped.
void Mix(Signal& into, const Signal& add, double gain) {
    for (std::size_t i = 0; i < into.size() && i < add.size(); ++i)
        into[i] += add[i] * gain;
}

Signal Kick() {
    // The frequency is 48 Hz plus 110 Hz scaled by Decay(t, 0.035), which gives the falling thump;
    // the min(1, t/0.001) term ramps the level in over the first millisecond, e.g. 0.5 at t =
    // 0.0005.
    Signal body = SweptSine(
        0.55, [](double t) { return 48.0 + 110.0 * Decay(t, 0.035); },
        [](double t) { return std::min(1.0, t / 0.001) * Decay(t, 0.28); });
    const Signal click =
        ShapedNoise(0.55, 11, {Biquad::HighPass(3000, 0.7)}, [](double t) { return Decay(t, 0.004); });
    // The click is added before the saturation below, so body and click are shaped together.
    Mix(body, click, 0.25);
    // The division by tanh(1.6) keeps ±1 at ±1 while lifting quieter parts, e.g. 0.5 becomes
    // tanh(0.8)/tanh(1.6) ≈ 0.664/0.922 ≈ 0.72.
    for (double& x : body)
        x = std::tanh(1.6 * x) / std::tanh(1.6);
    Finish(body, 0.89);
    return body;
}

Signal Snare() {
    // The body starts 40 Hz above 180 Hz and falls with Decay(t, 0.01), and a steady 330 Hz
    // partial is mixed in beside it.
    Signal out = SweptSine(
        0.4, [](double t) { return 180.0 + 40.0 * Decay(t, 0.01); },
        [](double t) { return 0.5 * Decay(t, 0.09); });
    Mix(out,
        SweptSine(
            0.4, [](double) { return 330.0; }, [](double t) { return 0.3 * Decay(t, 0.06); }),
        1.0);
    // The noise goes through a band around 4 kHz and then a high-pass at 1.8 kHz, and at gain 1.4
    // it is the loudest part of the snare.
    const Signal rattle = ShapedNoise(0.4, 22, {Biquad::BandPass(4000, 0.7), Biquad::HighPass(1800, 0.7)},
                                      [](double t) { return Decay(t, 0.13); });
    Mix(out, rattle, 1.4);
    Finish(out, 0.80);
    return out;
}

Signal Rim() {
    // Two steady partials at 1750 Hz and 520 Hz, plus a noise tick of only Decay(t, 0.003) above 5
    // kHz.
    Signal out = SweptSine(
        0.12, [](double) { return 1750.0; }, [](double t) { return 0.6 * Decay(t, 0.012); });
    Mix(out,
        SweptSine(
            0.12, [](double) { return 520.0; }, [](double t) { return 0.5 * Decay(t, 0.02); }),
        1.0);
    Mix(out, ShapedNoise(0.12, 33, {Biquad::HighPass(5000, 0.7)}, [](double t) { return Decay(t, 0.003); }),
        0.3);
    Finish(out, 0.70);
    return out;
}

Signal Clap() {
    // Three quick claps of several hands, then the room.
    const auto envelope = [](double t) {
        // The bursts are combined with max rather than summed, so where they overlap the level
        // never goes above the strongest one; the t >= start guards keep each burst silent before
        // it begins, e.g. at t = 0.015 only the bursts from 0 and 0.011 count.
        double level = 0.0;
        for (double start : {0.0, 0.011, 0.022})
            level = std::max(level, t >= start ? Decay(t - start, 0.006) : 0.0);
        // The room tail enters at 31 ms at 0.8 of full level, just after the third burst starts at
        // 22 ms.
        return std::max(level, t >= 0.031 ? 0.8 * Decay(t - 0.031, 0.11) : 0.0);
    };
    Signal out = ShapedNoise(0.45, 44, {Biquad::BandPass(1100, 1.2), Biquad::HighPass(600, 0.7)}, envelope);
    Finish(out, 0.75);
    return out;
}

Signal Shaker() {
    Signal out = ShapedNoise(0.22, 55, {Biquad::BandPass(7000, 1.5), Biquad::HighPass(4000, 0.7)},
                             [](double t) { return t < 0.02 ? t / 0.02 : Decay(t - 0.02, 0.05); });
    Finish(out, 0.30, 0.0005, 0.02);
    return out;
}

Signal Tom(double pitch, double length, double ring, std::uint32_t seed) {
    // The pitch starts up to half again above `pitch` and settles with Decay(t, 0.05), e.g. 92 Hz
    // plus up to 46 Hz for the low tom; `ring` sets how long the body sounds.
    Signal out = SweptSine(
        length, [pitch](double t) { return pitch * (1.0 + 0.5 * Decay(t, 0.05)); },
        [ring](double t) { return Decay(t, ring); });
    Mix(out,
        ShapedNoise(length, seed, {Biquad::BandPass(pitch * 6.0, 1.0)},
                    [](double t) { return Decay(t, 0.02); }),
        0.15);
    Finish(out, 0.80);
    return out;
}

Signal LowTom() {
    // The lower the tom, the longer it lasts and rings (0.8/0.32, 0.7/0.26, 0.6/0.21), and each
    // tom has its own noise seed.
    return Tom(92.0, 0.8, 0.32, 61);
}
Signal MidTom() {
    return Tom(130.0, 0.7, 0.26, 62);
}
Signal HighTom() {
    return Tom(185.0, 0.6, 0.21, 63);
}

Signal Hat(double length, double ring, std::uint32_t seed, double peak) {
    Signal out = MetalSquares(length, 1.0);
    // These filters are made once outside the loop, so their state carries across the samples they
    // process in place.
    Biquad band = Biquad::BandPass(10000, 1.0);
    Biquad high = Biquad::HighPass(7000, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = high.Process(band.Process(out[i])) * Decay(TimeOf(i), ring);
    Mix(out,
        ShapedNoise(length, seed, {Biquad::HighPass(8000, 0.7)},
                    [ring](double t) { return Decay(t, ring * 0.85); }),
        0.5);
    Finish(out, peak);
    return out;
}

Signal ClosedHat() {
    return Hat(0.15, 0.035, 71, 0.45);
}
Signal OpenHat() {
    return Hat(0.7, 0.28, 72, 0.42);
}

Signal Clave() {
    Signal out = SweptSine(
        0.2, [](double) { return 2500.0; }, [](double t) { return Decay(t, 0.035); });
    Finish(out, 0.60, 0.0003);
    return out;
}

Signal Tambourine() {
    const auto envelope = [](double t) {
        // Two strikes 12 ms apart, the second at 0.7, combined with max and then scaled by an
        // overall Decay(t, 0.15).
        const double shake = std::max(Decay(t, 0.08), t >= 0.012 ? 0.7 * Decay(t - 0.012, 0.08) : 0.0);
        return shake * Decay(t, 0.15);
    };
    Signal out = Silence(0.45);
    for (double centre : {6800.0, 8300.0, 10500.0})
        Mix(out, ShapedNoise(0.45, std::uint32_t(centre), {Biquad::BandPass(centre, 6.0)}, envelope), 1.0);
    Finish(out, 0.40);
    return out;
}

Signal Conga() {
    Signal out = SweptSine(
        0.5, [](double t) { return 220.0 * (1.0 + 0.15 * Decay(t, 0.02)); },
        [](double t) { return Decay(t, 0.18); });
    Mix(out,
        SweptSine(
            0.5, [](double) { return 350.0; }, [](double t) { return 0.3 * Decay(t, 0.06); }),
        1.0);
    Mix(out, ShapedNoise(0.5, 81, {Biquad::BandPass(2000, 1.0)}, [](double t) { return Decay(t, 0.005); }),
        0.3);
    Finish(out, 0.70);
    return out;
}

Signal Crash() {
    Signal out = MetalSquares(2.2, 1.3);
    Biquad high = Biquad::HighPass(5000, 0.7);
    // The metal and the noise share this envelope, so both get the same 2 ms rise and long decay.
    const auto envelope = [](double t) { return std::min(1.0, t / 0.002) * Decay(t, 0.7); };
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = high.Process(out[i]) * envelope(TimeOf(i));
    Mix(out, ShapedNoise(2.2, 91, {Biquad::HighPass(4000, 0.7)}, envelope), 0.6);
    Finish(out, 0.50, 0.0005, 0.05);
    return out;
}

Signal Cowbell() {
    // Two squares a fifth and a bit apart, through a band around the lower one.
    Signal out = Silence(0.4);
    Signal pair = Silence(0.4);
    // The second square starts a quarter cycle in, so the two squares do not switch together at
    // the start.
    double phases[2] = {0.0, 0.25};
    const double frequencies[2] = {540.0, 800.0};
    for (std::size_t i = 0; i < pair.size(); ++i) {
        for (int k = 0; k < 2; ++k) {
            phases[k] += frequencies[k] / kSampleRate;
            // Subtracting the floor keeps each phase in [0, 1); each square gives ±0.5, so the
            // pair's sum stays in [-1, 1].
            phases[k] -= std::floor(phases[k]);
            pair[i] += phases[k] < 0.5 ? 0.5 : -0.5;
        }
    }
    Biquad band = Biquad::BandPass(900, 1.8);
    for (std::size_t i = 0; i < pair.size(); ++i) {
        const double t = TimeOf(i);
        // A fast part (0.6, Decay 0.012) gives the strike and a slow part (0.4, Decay 0.15) gives
        // the ring.
        out[i] = band.Process(pair[i]) * (0.6 * Decay(t, 0.012) + 0.4 * Decay(t, 0.15));
    }
    Finish(out, 0.55);
    return out;
}

Signal Ride() {
    Signal out = Silence(1.8);
    const double ratios[] = {1.0, 1.51, 2.33, 2.97, 4.1, 5.4};
    for (int k = 0; k < 6; ++k) {
        // The partials fall at 540, 815.4, 1258.2, 1603.8, 2214 and 2916 Hz, and `ring` falls from
        // 0.6 at k = 0 to 0.3 at k = 5, so the higher partials fade sooner.
        const double frequency = 540.0 * ratios[k];
        const double ring = 0.6 / (1.0 + 0.2 * k);
        Mix(out,
            SweptSine(
                1.8, [frequency](double) { return frequency; }, [ring](double t) { return Decay(t, ring); }),
            0.15);
    }
    Signal metal = MetalSquares(1.8, 1.7);
    Biquad high = Biquad::HighPass(6000, 0.7);
    for (std::size_t i = 0; i < metal.size(); ++i)
        out[i] += 0.4 * high.Process(metal[i]) * Decay(TimeOf(i), 0.5);
    Mix(out, ShapedNoise(1.8, 101, {Biquad::HighPass(7000, 0.7)}, [](double t) { return Decay(t, 0.4); }),
        0.2);
    Finish(out, 0.42, 0.0005, 0.05);
    return out;
}

} // namespace

std::vector<DrumSound> DrumSounds() {
    // The position in this list is the split number, so reordering these entries changes which key
    // plays which sound; each sound is made only when its `make` is called.
    return {
        {"Kick.wav", &Kick},
        {"Rim.wav", &Rim},
        {"Snare.wav", &Snare},
        {"Clap.wav", &Clap},
        {"Shaker.wav", &Shaker},
        {"Tom Low.wav", &LowTom},
        {"Hat Closed.wav", &ClosedHat},
        {"Clave.wav", &Clave},
        {"Tambourine.wav", &Tambourine},
        {"Tom Mid.wav", &MidTom},
        {"Hat Open.wav", &OpenHat},
        {"Conga.wav", &Conga},
        {"Tom High.wav", &HighTom},
        {"Crash.wav", &Crash},
        {"Cowbell.wav", &Cowbell},
        {"Ride.wav", &Ride},
    };
}

} // namespace content
