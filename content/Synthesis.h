// The small toolkit the drum sounds and clicks are made with: a seeded noise source, band-limited-enough
// oscillators, RBJ biquad filters, decay envelopes, and the finishing (DC removal, fades, peak level).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

inline constexpr double kSampleRate = 44100.0;
inline constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<double>;

// A signal of `seconds` of silence.
Signal Silence(double seconds);
inline double TimeOf(std::size_t index) {
    return double(index) / kSampleRate;
}

// Uniform white noise in [-1, 1), the same for the same seed.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    double Next();

  private:
    std::uint32_t state_;
};

// A second-order filter after the RBJ cookbook; the band-pass keeps 0 dB at its centre.
class Biquad {
  public:
    static Biquad LowPass(double frequency, double q);
    static Biquad HighPass(double frequency, double q);
    static Biquad BandPass(double frequency, double q);
    double Process(double x);
    void Apply(Signal& signal);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline double Decay(double t, double timeConstant) {
    return t < 0 ? 0.0 : std::exp(-t / timeConstant);
}

// Six detuned square waves at inharmonic ratios: the metal under hats, cymbals and cowbells.
Signal MetalSquares(double seconds, double scale);

// Removes DC, ramps the first `fadeIn` seconds up and the last `fadeOut` seconds down, and scales the peak to
// `peak` (below 1, so nothing clips when quantised).
void Finish(Signal& signal, double peak, double fadeIn = 0.0005, double fadeOut = 0.006);

// Rounds to 16-bit samples (the finished signal never exceeds the range).
std::vector<std::int16_t> Quantise(const Signal& signal);

} // namespace content
