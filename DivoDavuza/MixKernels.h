// The per-sample kernels of the voice mixer: linear interpolation of a wave in 16.16 steps, the linear gain
// fade and the stereo mix with Q15 volume and pan that saturates at the 16-bit limits. Render thread only.
#pragma once

#include <cstdint>

#include "DivoDavuza/VoiceInfo.h"
#include "platform/types.h"

inline constexpr int kMixVolumeUnity = 32767; // mixed without scaling
inline constexpr int kMixPanLeft = -32768;    // pan -32768 (left only) .. 32768 (right only)
inline constexpr int kMixPanRight = 32768;

// dst + v limited to -32768..32767.
inline SHORT SaturatingAdd(SHORT dst, int v) {
    const int sum = dst + v;
    return static_cast<SHORT>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
}

// Writes samples / 2 frames at state->destination, stepping the fraction by step per frame; reads the frame
// at state->source (one past the frames stepped over).
void InterpolateFrames(VoiceInterp* state, int samples, DWORD step);

// Scales m samples in place by a - i * d (1/65536 units, d = (a - b) / m), through a 32.32 accumulator.
void FadeOutInPlace(SHORT* data, int samples, int startGain, int endGain);

// The 32.32 decrement (a - b) / m of FadeOutInPlace, its integer part and its fraction each truncated toward
// zero.
std::int64_t FadeDecrement(int startGain, int endGain, int samples);
// Scales samples in place by the integer part of a 32.32 gain (64-bit product, arithmetic shift by 16, low 16
// bits kept) that falls by decrement after each sample; answers the gain after them.
std::int64_t ScaleByFallingGain(SHORT* data, int samples, std::int64_t gain, std::int64_t decrement);

// Adds src into dst with a Q15 volume and pan, saturating; picks one of the four kernels below.
void MixStereo(const SHORT* src, SHORT* dst, int samples, int volume, int pan);
void MixUnity(const SHORT* src, SHORT* dst, int frames);
void MixPanLeft(const SHORT* src, SHORT* dst, int frames, int pan);
void MixPanRight(const SHORT* src, SHORT* dst, int frames, int pan);
void MixScaled(const SHORT* src, SHORT* dst, int frames, int volume, int pan);
