// Normalised autocorrelation with parabolic refinement of the chosen lag.
#include "PitchEstimate.h"

#include <cmath>
#include <vector>

namespace {
// Cosine similarity of the samples with themselves shifted by lag, over the overlap only: 1 for a
// perfect repeat, and 0 when either part is silent.
double Correlation(std::span<const std::int16_t> x, int lag) {
    double cross = 0, first = 0, second = 0;
    for (std::size_t i = 0; i + lag < x.size(); ++i) {
        const double a = x[i], b = x[i + lag];
        cross += a * b;
        first += a * a;
        second += b * b;
    }
    return first > 0 && second > 0 ? cross / std::sqrt(first * second) : 0.0;
}
} // namespace

double EstimateFrequency(std::span<const std::int16_t> samples, double sampleRate, double minHz,
                         double maxHz) {
    // At 44100 Hz and 25 to 1000 Hz, the lags run from 44 to 1764 samples. The lags just outside
    // that range are filled too, so the peak test and the parabola always have both neighbours.
    const int shortest = static_cast<int>(std::floor(sampleRate / maxHz));
    const int longest = static_cast<int>(std::ceil(sampleRate / minHz));
    if (longest + 2 >= static_cast<int>(samples.size()))
        return 0.0;
    std::vector<double> r(longest + 2, 0.0);
    double best = 0.0;
    for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
        r[lag] = Correlation(samples, lag);
        if (lag >= shortest && lag <= longest && r[lag] > best)
            best = r[lag];
    }
    if (best <= 0.0)
        return 0.0;
    for (int lag = shortest; lag <= longest; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double denominator = r[lag - 1] - 2 * r[lag] + r[lag + 1];
            // The vertex of the parabola through the three correlations moves the lag by a
            // fraction of a sample; a flat top keeps the whole lag.
            const double offset = denominator != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / denominator : 0.0;
            return sampleRate / (lag + offset);
        }
    }
    return 0.0;
}
