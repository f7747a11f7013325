// The waveshaping distortion of a mixer track (stateless). Runs inside MixChunk on the render thread.
#pragma once

#include "platform/types.h"

inline constexpr int kDistortionMax = 16384; // amount 0 (off) .. 16384
inline constexpr float kDistortionKneeDb = -10.0f;

// Shapes samples / 2 interleaved stereo frames in place: gain 10^amount below the knee, a slope of about 1
// with a small square-root bend above it, limited to -32767..32767. amount is 0..1; nothing for amount <= 0.
void Distort(SHORT* data, DWORD samples, float amount, float kneeDb);
