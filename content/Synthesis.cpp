// The synthesis toolkit of make-content.
#include "content/Synthesis.h"

#include <algorithm>
#include <cmath>

namespace content {

Signal Silence(double seconds) {
    // The length is rounded to the nearest whole sample.
    return Signal(std::size_t(std::lround(seconds * kSampleRate)), 0.0);
}

double Noise::Next() {
    // A xorshift step with shifts 13, 17 and 5; the result is the new state divided by 2^31, less
    // one.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
}

namespace {
struct Coefficients {
    double w, cosw, alpha;
};
Coefficients Prepare(double frequency, double q) {
    // w is the centre or cut-off frequency in radians per sample, and alpha = sin(w) / (2q). For
    // example, a quarter of the sample rate gives w = pi/2, cos w = 0 and alpha = 1 / (2q).
    const double w = 2.0 * kPi * frequency / kSampleRate;
    return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}
} // namespace

Biquad Biquad::LowPass(double frequency, double q) {
    const auto c = Prepare(frequency, q);
    Biquad f;
    // Every coefficient is divided by a0, so Process needs no division and its a0 is 1.
    const double a0 = 1.0 + c.alpha;
    f.b0_ = (1.0 - c.cosw) / 2.0 / a0;
    f.b1_ = (1.0 - c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c.cosw / a0;
    f.a2_ = (1.0 - c.alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(double frequency, double q) {
    const auto c = Prepare(frequency, q);
    Biquad f;
    const double a0 = 1.0 + c.alpha;
    f.b0_ = (1.0 + c.cosw) / 2.0 / a0;
    f.b1_ = -(1.0 + c.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c.cosw / a0;
    f.a2_ = (1.0 - c.alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double frequency, double q) {
    const auto c = Prepare(frequency, q);
    Biquad f;
    const double a0 = 1.0 + c.alpha;
    // With b1 at 0 and b2 = -b0, the gain at zero frequency (b0 + b1 + b2) is zero.
    f.b0_ = c.alpha / a0;
    f.b1_ = 0.0;
    f.b2_ = -c.alpha / a0;
    f.a1_ = -2.0 * c.cosw / a0;
    f.a2_ = (1.0 - c.alpha) / a0;
    return f;
}

double Biquad::Process(double x) {
    // Direct form I: the two previous inputs and outputs are kept as members, so one Biquad must
    // process a single stream in order.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Biquad::Apply(Signal& signal) {
    for (double& x : signal)
        x = Process(x);
}

Signal MetalSquares(double seconds, double scale) {
    // Six fixed frequencies, all multiplied by scale; the staggered starting phases keep the
    // square edges from lining up at the first sample.
    static constexpr double kFrequencies[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Signal out = Silence(seconds);
    double phases[6] = {0.0, 0.17, 0.33, 0.51, 0.68, 0.85};
    for (double& x : out) {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i) {
            phases[i] += kFrequencies[i] * scale / kSampleRate;
            // Wraps the phase into [0, 1); each square wave is +1 for the first half of its cycle
            // and -1 for the second, and the average of the six stays within [-1, 1].
            phases[i] -= std::floor(phases[i]);
            sum += phases[i] < 0.5 ? 1.0 : -1.0;
        }
        x = sum / 6.0;
    }
    return out;
}

void Finish(Signal& signal, double peak, double fadeIn, double fadeOut) {
    // One-pole DC blocker at about 10 Hz.
    const double r = 1.0 - 2.0 * kPi * 10.0 / kSampleRate;
    // Blocks DC before the fades and the scaling, so the peak is measured on the signal as it will
    // finally sound.
    double previousIn = 0.0, previousOut = 0.0;
    for (double& x : signal) {
        const double y = x - previousIn + r * previousOut;
        previousIn = x;
        previousOut = y;
        x = y;
    }
    const auto in = std::size_t(fadeIn * kSampleRate);
    const auto out = std::size_t(fadeOut * kSampleRate);
    for (std::size_t i = 0; i < in && i < signal.size(); ++i)
        signal[i] *= double(i) / double(in);
    for (std::size_t i = 0; i < out && i < signal.size(); ++i)
        signal[signal.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
    double loudest = 0.0;
    for (double x : signal)
        loudest = std::max(loudest, std::abs(x));
    // An all-zero signal is left as it is; otherwise the loudest sample ends at exactly peak.
    if (loudest > 0.0)
        for (double& x : signal)
            x *= peak / loudest;
}

std::vector<std::int16_t> Quantise(const Signal& signal) {
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(signal[i], -1.0, 32767.0 / 32768.0) * 32768.0));
    return out;
}

} // namespace content
