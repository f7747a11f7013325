// The resonant two-pole filter of a mixer track: coefficients, the per-sample recursion and the frequency
// sweep across a chunk. Render thread, inside MixChunk.
// The recursion of one filter waits on its own previous output, so the mixer sweeps the filters of several
// tracks together: their recursions interleave (left and right of a track as one pair of doubles), each
// lane doing exactly the operations of the one-filter form.
#include "DivoDavuza/ResonFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.141592654; // the instrument's value, not the full-precision one
constexpr double kSampleLimit = 32767.0;

// y limited to -32767..32767 (a NaN, impossible with the mixer's ranges, would give the lower bound).
inline double Limited(double y) {
    return y > -kSampleLimit ? (y < kSampleLimit ? y : kSampleLimit) : -kSampleLimit;
}

void FilterOne(ResonFilter* r, SHORT* data, int frames) {
    const double c1 = r->rf_C1;
    const double c2 = r->rf_C2;
    const double c3 = r->rf_C3;
    double y1Left = r->rf_Y1[0], y1Right = r->rf_Y1[1];
    double y2Left = r->rf_Y2[0], y2Right = r->rf_Y2[1];
    for (int i = 0; i < frames; ++i) {
        const double left = c1 * data[2 * i] - c2 * y1Left - c3 * y2Left;
        const double right = c1 * data[2 * i + 1] - c2 * y1Right - c3 * y2Right;
        y2Left = y1Left;
        y1Left = left;
        y2Right = y1Right;
        y1Right = right;
        data[2 * i] = static_cast<SHORT>(Limited(left));
        data[2 * i + 1] = static_cast<SHORT>(Limited(right));
    }
    r->rf_Y1[0] = y1Left;
    r->rf_Y1[1] = y1Right;
    r->rf_Y2[0] = y2Left;
    r->rf_Y2[1] = y2Right;
}

#if defined(__SSE2__)
// Count filters at once, each over frames frames of its own data.
template <int Count> void FilterTogether(ResonFilter* const* filters, SHORT* const* data, int frames) {
    __m128d c1[Count], c2[Count], c3[Count], y1[Count], y2[Count];
    for (int k = 0; k < Count; ++k) {
        c1[k] = _mm_set1_pd(filters[k]->rf_C1);
        c2[k] = _mm_set1_pd(filters[k]->rf_C2);
        c3[k] = _mm_set1_pd(filters[k]->rf_C3);
        y1[k] = _mm_loadu_pd(filters[k]->rf_Y1);
        y2[k] = _mm_loadu_pd(filters[k]->rf_Y2);
    }
    const __m128d low = _mm_set1_pd(-kSampleLimit);
    const __m128d high = _mm_set1_pd(kSampleLimit);
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < Count; ++k) {
            int frame;
            std::memcpy(&frame, data[k] + 2 * i, sizeof(frame));
            const __m128i samples =
                _mm_srai_epi32(_mm_unpacklo_epi16(_mm_cvtsi32_si128(frame), _mm_cvtsi32_si128(frame)), 16);
            const __m128d x = _mm_cvtepi32_pd(samples);
            const __m128d y = _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(c1[k], x), _mm_mul_pd(c2[k], y1[k])),
                                         _mm_mul_pd(c3[k], y2[k]));
            y2[k] = y1[k];
            y1[k] = y;
            const __m128i limited = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(y, low), high));
            frame = _mm_cvtsi128_si32(_mm_packs_epi32(limited, limited));
            std::memcpy(data[k] + 2 * i, &frame, sizeof(frame));
        }
    }
    for (int k = 0; k < Count; ++k) {
        _mm_storeu_pd(filters[k]->rf_Y1, y1[k]);
        _mm_storeu_pd(filters[k]->rf_Y2, y2[k]);
    }
}
#endif

// The filters over frames frames each, in groups of up to four.
void FilterGroup(ResonFilter* const* filters, SHORT* const* data, int count, int frames) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= count; k += 4)
        FilterTogether<4>(filters + k, data + k, frames);
    switch (count - k) {
    case 3:
        FilterTogether<3>(filters + k, data + k, frames);
        return;
    case 2:
        FilterTogether<2>(filters + k, data + k, frames);
        return;
    default:
        break;
    }
#endif
    for (; k < count; ++k)
        FilterOne(filters[k], data[k], frames);
}

// 10^(2x + 2), the centre frequency at sweep position x; a still cutoff asks for the same x chunk after
// chunk.
double FrequencyAt(ResonFilter* r, double x) {
    if (x != r->rf_SweepX) {
        r->rf_SweepX = x;
        r->rf_SweepFrequency = std::pow(10.0, 2.0 * x + 2.0);
    }
    return r->rf_SweepFrequency;
}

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
    FilterOne(r, data, samples / 2);
}

void SweepFilter(ResonFilter* r, SHORT* data, DWORD samples, int fromCutoff, int toCutoff, float q,
                 int rate) {
    FilterSweep sweep{r, data, fromCutoff, toCutoff, q};
    SweepFilters(&sweep, 1, samples, rate);
}

void SweepFilters(const FilterSweep* sweeps, int count, DWORD samples, int rate) {
    if (samples == 0 || count <= 0)
        return;
    ResonFilter* filters[kMaxFilterSweeps];
    SHORT* data[kMaxFilterSweeps];
    double x[kMaxFilterSweeps];
    double step[kMaxFilterSweeps];
    double frequency[kMaxFilterSweeps];
    count = std::min(count, kMaxFilterSweeps);
    for (int k = 0; k < count; ++k) {
        filters[k] = sweeps[k].filter;
        data[k] = sweeps[k].data;
        x[k] = sweeps[k].fromCutoff / 16384.0;
        step[k] = (sweeps[k].toCutoff / 16384.0 - x[k]) / (samples * 0.01);
        frequency[k] = FrequencyAt(filters[k], x[k]);
    }
    for (DWORD done = 0; done < samples; done += kFilterBlockSamples) {
        const DWORD block = std::min(samples - done, kFilterBlockSamples);
        for (int k = 0; k < count; ++k)
            CalcResonCoefficients(filters[k], rate, static_cast<int>(frequency[k]),
                                  static_cast<int>(frequency[k] / sweeps[k].q));
        FilterGroup(filters, data, count, static_cast<int>(block / 2));
        for (int k = 0; k < count; ++k) {
            data[k] += block;
            if (step[k] != 0.0) {
                x[k] += step[k];
                frequency[k] = FrequencyAt(filters[k], x[k]);
            }
        }
    }
}
