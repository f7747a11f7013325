// The resonant two-pole filter of a mixer track: coefficients, the per-sample recursion and the frequency
// sweep across a chunk. Render thread, inside MixChunk.
#include "DivoDavuza/ResonFilter.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592654; // the instrument's value, not the full-precision one
constexpr double kSampleLimit = 32767.0;
} // namespace

void CalcResonCoefficients(ResonFilter* r, int rate, int frequency, int bandwidth) {
    if (r->rf_Rate == rate && r->rf_Frequency == static_cast<float>(frequency) &&
        r->rf_Bandwidth == static_cast<float>(bandwidth))
        return;
    r->rf_Rate = rate;
    r->rf_Frequency = static_cast<float>(frequency);
    r->rf_Bandwidth = static_cast<float>(bandwidth);
    const double c3 = std::exp(-2.0 * kPi * bandwidth / rate);
    const double c2 = -4.0 * c3 * std::cos(2.0 * kPi * frequency / rate) / (1.0 + c3);
    r->rf_C3 = c3;
    r->rf_C2 = c2;
    r->rf_C1 = std::sqrt((1.0 - c3) * ((1.0 + c3) * (1.0 + c3) - c2 * c2) / (1.0 + c3));
}

void ResetResonState(ResonFilter* r) {
    r->rf_Y1[0] = r->rf_Y1[1] = 0.0;
    r->rf_Y2[0] = r->rf_Y2[1] = 0.0;
}

void FilterReson(ResonFilter* r, SHORT* data, int samples) {
    const int frames = samples / 2;
    const double c1 = r->rf_C1;
    const double c2 = r->rf_C2;
    const double c3 = r->rf_C3;
    double y1[2] = {r->rf_Y1[0], r->rf_Y1[1]};
    double y2[2] = {r->rf_Y2[0], r->rf_Y2[1]};
    for (int i = 0; i < frames; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const double y = c1 * data[2 * i + channel] - c2 * y1[channel] - c3 * y2[channel];
            y2[channel] = y1[channel];
            y1[channel] = y;
            data[2 * i + channel] = static_cast<SHORT>(std::fmin(std::fmax(y, -kSampleLimit), kSampleLimit));
        }
    }
    r->rf_Y1[0] = y1[0];
    r->rf_Y1[1] = y1[1];
    r->rf_Y2[0] = y2[0];
    r->rf_Y2[1] = y2[1];
}

void SweepFilter(ResonFilter* r, SHORT* data, DWORD samples, int fromCutoff, int toCutoff, float q,
                 int rate) {
    if (samples == 0)
        return;
    double x = fromCutoff / 16384.0;
    const double step = (toCutoff / 16384.0 - x) / (samples * 0.01);
    double frequency = std::pow(10.0, 2.0 * x + 2.0);
    while (samples > 0) {
        CalcResonCoefficients(r, rate, static_cast<int>(frequency), static_cast<int>(frequency / q));
        const DWORD block = samples <= kFilterBlockSamples ? samples : kFilterBlockSamples;
        FilterReson(r, data, static_cast<int>(block));
        data += block;
        samples -= block;
        if (step != 0.0) {
            x += step;
            frequency = std::pow(10.0, 2.0 * x + 2.0);
        }
    }
}
