// The per-sample kernels of the voice mixer: interpolation, gain fade and the saturating stereo mix.
// Render thread, inside MixChunk; the loops carry no branches on the data so that the compiler can vectorise
// the mix and keep the interpolator's loop tight.
#include "DivoDavuza/MixKernels.h"

#include <cstdint>

void InterpolateFrames(VoiceInterp* state, int samples, DWORD step) {
    const int frames = samples >> 1;
    const SHORT* source = state->source;
    SHORT* destination = state->destination;
    DWORD fraction = state->fraction;
    // The previous frame is the one before source once the reader has stepped; until then the carried one.
    const SHORT carried[2] = {state->previous[0], state->previous[1]};
    const SHORT* previous = carried;
    for (int i = 0; i < frames; ++i) {
        fraction += step;
        const DWORD stepped = fraction >> 16;
        fraction &= 0xFFFFu;
        source += 2 * static_cast<std::ptrdiff_t>(stepped);
        previous = stepped != 0 ? source - 2 : previous;
        const int left = previous[0];
        const int right = previous[1];
        const std::int64_t weight = fraction;
        destination[0] = static_cast<SHORT>(left + (((source[0] - left) * weight) >> 16));
        destination[1] = static_cast<SHORT>(right + (((source[1] - right) * weight) >> 16));
        destination += 2;
    }
    state->previous[0] = previous[0];
    state->previous[1] = previous[1];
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

void MixUnity(const SHORT* src, SHORT* dst, int frames) {
    const int samples = frames * 2;
    for (int i = 0; i < samples; ++i)
        dst[i] = SaturatingAdd(dst[i], src[i]);
}

// Scales one channel and leaves the other; first = 0 scales the left channel, 1 the right.
static void MixOneSideScaled(const SHORT* src, SHORT* dst, int frames, int gain, int scaledChannel) {
    const int gains[2] = {scaledChannel == 0 ? gain : 32768, scaledChannel == 1 ? gain : 32768};
    for (int i = 0; i < frames; ++i) {
        dst[2 * i] = SaturatingAdd(dst[2 * i], (src[2 * i] * gains[0]) >> 15);
        dst[2 * i + 1] = SaturatingAdd(dst[2 * i + 1], (src[2 * i + 1] * gains[1]) >> 15);
    }
}

void MixPanLeft(const SHORT* src, SHORT* dst, int frames, int pan) {
    MixOneSideScaled(src, dst, frames, 32768 + pan, 1);
}

void MixPanRight(const SHORT* src, SHORT* dst, int frames, int pan) {
    MixOneSideScaled(src, dst, frames, 32768 - pan, 0);
}

void MixScaled(const SHORT* src, SHORT* dst, int frames, int volume, int pan) {
    int gainLeft = volume;
    int gainRight = volume;
    if (pan < 0)
        gainRight = ((pan + 32768) * volume) >> 15;
    else if (pan > 0)
        gainLeft = ((32768 - pan) * volume) >> 15;
    for (int i = 0; i < frames; ++i) {
        dst[2 * i] = SaturatingAdd(dst[2 * i], (src[2 * i] * gainLeft) >> 15);
        dst[2 * i + 1] = SaturatingAdd(dst[2 * i + 1], (src[2 * i + 1] * gainRight) >> 15);
    }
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
