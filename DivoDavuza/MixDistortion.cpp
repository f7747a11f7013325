// The waveshaping distortion of a mixer track, in single precision as the instrument computes it.
// Render thread, inside MixChunk. Four samples at a time with both branches of the curve computed and the
// right one chosen per sample; the operations and their order are those of the one-sample form below.
#include "DivoDavuza/MixDistortion.h"

#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

SHORT ShapeSample(int s, const DistortionCurve& c) {
    const auto magnitude = static_cast<float>(std::abs(s));
    float y;
    if (magnitude < c.kneeInput) {
        y = magnitude * c.gain;
    } else {
        const float over = magnitude - c.kneeInput;
        y = c.knee + c.dryWeight * over + c.bendWeight * (std::sqrt(over / c.span + 0.01f) - 0.1f);
    }
    if (y > 32767.0f)
        y = 32767.0f;
    return static_cast<SHORT>(s > 0 ? y : -y);
}

} // namespace

DistortionCurve MakeDistortionCurve(float amount, float kneeDb) {
    DistortionCurve c;
    c.amount = amount;
    c.gain = std::pow(10.0f, amount);
    c.knee = 32768.0f * std::pow(10.0f, kneeDb * 0.05f);
    c.dryWeight = (100.0f - amount) * 0.01f;
    c.bendWeight = amount * 0.01f * 32700.0f;
    c.kneeInput = c.knee / c.gain;
    c.span = 32768.0f - c.kneeInput;
    return c;
}

void Distort(SHORT* data, DWORD samples, float amount, float kneeDb) {
    if (samples == 0 || data == nullptr || !(amount > 0.0f))
        return;
    DistortWithCurve(data, samples, MakeDistortionCurve(amount, kneeDb));
}

void DistortWithCurve(SHORT* data, DWORD samples, const DistortionCurve& c) {
    if (samples == 0 || data == nullptr || !(c.amount > 0.0f))
        return;
    const DWORD count = samples / 2 * 2;
    DWORD i = 0;
#if defined(__SSE2__)
    const __m128 gain = _mm_set1_ps(c.gain);
    const __m128 knee = _mm_set1_ps(c.knee);
    const __m128 kneeInput = _mm_set1_ps(c.kneeInput);
    const __m128 dryWeight = _mm_set1_ps(c.dryWeight);
    const __m128 bendWeight = _mm_set1_ps(c.bendWeight);
    const __m128 span = _mm_set1_ps(c.span);
    const __m128 bendOffset = _mm_set1_ps(0.01f);
    const __m128 bendBase = _mm_set1_ps(0.1f);
    const __m128 limit = _mm_set1_ps(32767.0f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        __m128i* block = reinterpret_cast<__m128i*>(data + i);
        const __m128i packed = _mm_loadu_si128(block);
        __m128i shaped[2];
        for (int half = 0; half < 2; ++half) {
            // The eight samples as two groups of four 32-bit values, sign-extended.
            const __m128i widened =
                half == 0 ? _mm_unpacklo_epi16(packed, packed) : _mm_unpackhi_epi16(packed, packed);
            const __m128i s = _mm_srai_epi32(widened, 16);
            const __m128 value = _mm_cvtepi32_ps(s);
            const __m128 magnitude = _mm_andnot_ps(signBit, value);
            const __m128 below = _mm_mul_ps(magnitude, gain);
            const __m128 over = _mm_sub_ps(magnitude, kneeInput);
            const __m128 bend = _mm_sub_ps(
                _mm_sqrt_ps(_mm_max_ps(_mm_add_ps(_mm_div_ps(over, span), bendOffset), _mm_setzero_ps())),
                bendBase);
            const __m128 above =
                _mm_add_ps(_mm_add_ps(knee, _mm_mul_ps(dryWeight, over)), _mm_mul_ps(bendWeight, bend));
            const __m128 isBelow = _mm_cmplt_ps(magnitude, kneeInput);
            __m128 y = _mm_or_ps(_mm_and_ps(isBelow, below), _mm_andnot_ps(isBelow, above));
            y = _mm_min_ps(y, limit);
            // Positive samples keep the sign, all others (zero too) are negated.
            const __m128 positive = _mm_castsi128_ps(_mm_cmpgt_epi32(s, zero));
            y = _mm_or_ps(_mm_and_ps(positive, y), _mm_andnot_ps(positive, _mm_xor_ps(y, signBit)));
            shaped[half] = _mm_cvttps_epi32(y);
        }
        _mm_storeu_si128(block, _mm_packs_epi32(shaped[0], shaped[1]));
    }
#endif
    for (; i < count; ++i)
        data[i] = ShapeSample(data[i], c);
}
