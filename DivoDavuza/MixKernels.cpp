// The per-sample kernels of the voice mixer: interpolation, gain fade and the saturating stereo mix.
// Render thread, inside MixChunk; the loops carry no branches on the data so that the compiler can vectorise
// the mix and keep the interpolator's loop tight.
#include "DivoDavuza/MixKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define TONALITH_MIX_AVX2 1 // wide loops, chosen at run time where the processor has them
#include <immintrin.h>
#endif

// One output frame between previous and source at fraction (16.16), per channel.
static inline void LerpFrame(const SHORT* previous, const SHORT* source, DWORD fraction, SHORT* destination) {
    const std::int64_t weight = fraction;
    destination[0] = static_cast<SHORT>(previous[0] + (((source[0] - previous[0]) * weight) >> 16));
    destination[1] = static_cast<SHORT>(previous[1] + (((source[1] - previous[1]) * weight) >> 16));
}

#if defined(__SSE2__)
// prev + ((cur - prev) * f >> 16) in eight 16-bit lanes, formed from the high and low halves of cur * f and
// prev * f: the difference of the high halves, less one where the low half of cur * f is below that of
// prev * f. Intermediate values wrap, the result lies between prev and cur, so it is exact.
static inline __m128i LerpLanes(__m128i previous, __m128i current, __m128i weight) {
    const __m128i bias = _mm_set1_epi16(-32768);
    const __m128i upperWeight = _mm_srai_epi16(weight, 15);
    const __m128i currentHigh =
        _mm_add_epi16(_mm_mulhi_epi16(current, weight), _mm_and_si128(upperWeight, current));
    const __m128i previousHigh =
        _mm_add_epi16(_mm_mulhi_epi16(previous, weight), _mm_and_si128(upperWeight, previous));
    const __m128i borrow = _mm_cmpgt_epi16(_mm_xor_si128(_mm_mullo_epi16(previous, weight), bias),
                                           _mm_xor_si128(_mm_mullo_epi16(current, weight), bias));
    return _mm_add_epi16(_mm_add_epi16(previous, _mm_sub_epi16(currentHigh, previousHigh)), borrow);
}

// Groups of four frames of the stepping reader (the frame before source is always the previous one). The
// position runs from source in 16.16 as one 64-bit count, so no group waits on the one before it.
static void LerpFrameGroups(const SHORT*& source, DWORD& fraction, DWORD step, SHORT* destination,
                            int groups) {
    std::uint64_t position = fraction;
    // The low 32 bits of the four positions of a group, whose low 16 bits are the fractions.
    __m128i positions = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(fraction)),
                                      _mm_setr_epi32(static_cast<int>(step), static_cast<int>(2 * step),
                                                     static_cast<int>(3 * step), static_cast<int>(4 * step)));
    const __m128i groupStep = _mm_set1_epi32(static_cast<int>(4 * step));
    const __m128i fractionMask = _mm_set1_epi32(0xFFFF);
    for (int g = 0; g < groups; ++g, destination += 8) {
        // Each pair holds the previous frame in its low and the current frame in its high 32 bits.
        const auto pairAt = [&](std::uint64_t k) {
            const auto frame = static_cast<std::ptrdiff_t>((position + k * step) >> 16);
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 2 * (frame - 1)));
        };
        const __m128i pairs01 = _mm_unpacklo_epi32(pairAt(1), pairAt(2));
        const __m128i pairs23 = _mm_unpacklo_epi32(pairAt(3), pairAt(4));
        position += 4 * static_cast<std::uint64_t>(step);
        const __m128i previous = _mm_unpacklo_epi64(pairs01, pairs23);
        const __m128i current = _mm_unpackhi_epi64(pairs01, pairs23);
        const __m128i fractions = _mm_and_si128(positions, fractionMask);
        positions = _mm_add_epi32(positions, groupStep);
        const __m128i weight = _mm_or_si128(fractions, _mm_slli_epi32(fractions, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), LerpLanes(previous, current, weight));
    }
    source += 2 * static_cast<std::ptrdiff_t>(position >> 16);
    fraction = static_cast<DWORD>(position & 0xFFFFu);
}
#endif

// A step of exactly one frame (a wave played at its own rate): frame i lies between source frames i and i + 1
// at a fraction that never changes, so the frames are read in order without stepping, and with fraction 0
// they are the source frames themselves.
static void InterpolateUnitStep(VoiceInterp* state, int frames) {
    const SHORT* source = state->source;
    SHORT* destination = state->destination;
    const DWORD fraction = state->fraction;
    if (fraction == 0) {
        std::memcpy(destination, source, static_cast<std::size_t>(frames) * 2 * sizeof(SHORT));
    } else {
        int i = 0;
#if defined(__SSE2__)
        const __m128i weight = _mm_set1_epi16(static_cast<short>(fraction));
        for (; i + 4 <= frames; i += 4) {
            const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i));
            const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i + 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 2 * i),
                             LerpLanes(previous, current, weight));
        }
#endif
        for (; i < frames; ++i)
            LerpFrame(source + 2 * i, source + 2 * i + 2, fraction, destination + 2 * i);
    }
    source += 2 * frames;
    state->previous[0] = source[-2];
    state->previous[1] = source[-1];
    state->source = source;
    state->destination = destination + 2 * frames;
}

void InterpolateFrames(VoiceInterp* state, int samples, DWORD step) {
    const int frames = samples >> 1;
    if (step == 65536u && frames > 0) {
        InterpolateUnitStep(state, frames);
        return;
    }
    const SHORT* source = state->source;
    SHORT* destination = state->destination;
    DWORD fraction = state->fraction;
    int i = 0;
    // Until the reader steps, the previous frame is the one it carries from its last call.
    for (; i < frames && fraction + step < 65536u; ++i, destination += 2) {
        fraction += step;
        LerpFrame(state->previous, source, fraction, destination);
    }
    if (i < frames) {
        // From the first step on, the previous frame is always the one before source.
#if defined(__SSE2__)
        const int groups = (frames - i) / 4;
        LerpFrameGroups(source, fraction, step, destination, groups);
        i += 4 * groups;
        destination += 8 * groups;
#endif
        for (; i < frames; ++i, destination += 2) {
            fraction += step;
            source += 2 * static_cast<std::ptrdiff_t>(fraction >> 16);
            fraction &= 0xFFFFu;
            LerpFrame(source - 2, source, fraction, destination);
        }
        state->previous[0] = source[-2];
        state->previous[1] = source[-1];
    }
    state->source = source;
    state->destination = destination;
    state->fraction = fraction;
}

std::int64_t FadeDecrement(int startGain, int endGain, int samples) {
    const double d = static_cast<double>(startGain - endGain) / samples;
    const auto whole = static_cast<std::int64_t>(d);
    const auto fraction = static_cast<std::int64_t>((d - static_cast<double>(whole)) * 4294967296.0);
    return whole * 4294967296LL + fraction;
}

std::int64_t ScaleByFallingGain(SHORT* data, int samples, std::int64_t gain, std::int64_t decrement) {
    for (int i = 0; i < samples; ++i) {
        const std::int64_t whole = gain >> 32;
        data[i] = static_cast<SHORT>((data[i] * whole) >> 16);
        gain -= decrement;
    }
    return gain;
}

void FadeOutInPlace(SHORT* data, int samples, int startGain, int endGain) {
    if (samples <= 0)
        return;
    ScaleByFallingGain(data, samples, static_cast<std::int64_t>(startGain) * 4294967296LL,
                       FadeDecrement(startGain, endGain, samples));
}

// The two halves of a gain 0..32768 that each fit 16 bits; one multiply-add of a sample with both gives the
// exact 32-bit product.
static inline short GainHalf(int gain) {
    return static_cast<short>(gain / 2);
}
static inline short GainRest(int gain) {
    return static_cast<short>(gain - gain / 2);
}

#if defined(TONALITH_MIX_AVX2)
// The wide forms of the loops below, sixteen samples at a time, for processors that have them (the engine is
// built for the baseline instruction set). Each answers how many samples it mixed.
__attribute__((target("avx2"))) static int MixWithGainsWide(const SHORT* src, SHORT* dst, int samples,
                                                            int gainLeft, int gainRight) {
    const __m256i weights =
        _mm256_setr_epi16(GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight),
                          GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight),
                          GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight),
                          GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight));
    int i = 0;
    for (; i + 16 <= samples; i += 16) {
        // Unpacking and packing work within each 128-bit half, so the sample order comes out unchanged.
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i low = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(s, s), weights), 15);
        const __m256i high = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(s, s), weights), 15);
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(out, _mm256_adds_epi16(_mm256_loadu_si256(out), _mm256_packs_epi32(low, high)));
    }
    return i;
}

__attribute__((target("avx2"))) static int MixUnityWide(const SHORT* src, SHORT* dst, int samples) {
    int i = 0;
    for (; i + 16 <= samples; i += 16) {
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(out, _mm256_adds_epi16(_mm256_loadu_si256(out), s));
    }
    return i;
}
#endif

// Adds (s * gain) >> 15 per channel into dst, saturating; gains 0..32768 (32768 passes a sample unchanged).
static void MixWithGains(const SHORT* src, SHORT* dst, int frames, int gainLeft, int gainRight) {
    const int samples = frames * 2;
    int i = 0;
#if defined(TONALITH_MIX_AVX2)
    if (__builtin_cpu_supports("avx2"))
        i = MixWithGainsWide(src, dst, samples, gainLeft, gainRight);
#endif
#if defined(__SSE2__)
    const __m128i weights =
        _mm_setr_epi16(GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight),
                       GainRest(gainLeft), GainHalf(gainLeft), GainRest(gainRight), GainHalf(gainRight));
    for (; i + 8 <= samples; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i low = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(s, s), weights), 15);
        const __m128i high = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(s, s), weights), 15);
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(out, _mm_adds_epi16(_mm_loadu_si128(out), _mm_packs_epi32(low, high)));
    }
#endif
    for (; i < samples; i += 2) {
        dst[i] = SaturatingAdd(dst[i], (src[i] * gainLeft) >> 15);
        dst[i + 1] = SaturatingAdd(dst[i + 1], (src[i + 1] * gainRight) >> 15);
    }
}

void MixUnity(const SHORT* src, SHORT* dst, int frames) {
    const int samples = frames * 2;
    int i = 0;
#if defined(TONALITH_MIX_AVX2)
    if (__builtin_cpu_supports("avx2"))
        i = MixUnityWide(src, dst, samples);
#endif
#if defined(__SSE2__)
    for (; i + 8 <= samples; i += 8) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(out, _mm_adds_epi16(_mm_loadu_si128(out), s));
    }
#endif
    for (; i < samples; ++i)
        dst[i] = SaturatingAdd(dst[i], src[i]);
}

void MixPanLeft(const SHORT* src, SHORT* dst, int frames, int pan) {
    MixWithGains(src, dst, frames, 32768, 32768 + pan);
}

void MixPanRight(const SHORT* src, SHORT* dst, int frames, int pan) {
    MixWithGains(src, dst, frames, 32768 - pan, 32768);
}

void MixScaled(const SHORT* src, SHORT* dst, int frames, int volume, int pan) {
    int gainLeft = volume;
    int gainRight = volume;
    if (pan < 0)
        gainRight = ((pan + 32768) * volume) >> 15;
    else if (pan > 0)
        gainLeft = ((32768 - pan) * volume) >> 15;
    MixWithGains(src, dst, frames, gainLeft, gainRight);
}

void MixStereo(const SHORT* src, SHORT* dst, int samples, int volume, int pan) {
    const int frames = samples / 2;
    if (frames <= 0)
        return;
    if (volume != kMixVolumeUnity)
        MixScaled(src, dst, frames, volume, pan);
    else if (pan == 0)
        MixUnity(src, dst, frames);
    else if (pan < 0)
        MixPanLeft(src, dst, frames, pan);
    else
        MixPanRight(src, dst, frames, pan);
}
