// The waveshaping distortion of a mixer track (stateless). Runs inside MixChunk on the render thread.
#pragma once

#include "platform/types.h"

inline constexpr int kDistortionMax = 16384; // amount 0 (off) .. 16384
inline constexpr float kDistortionKneeDb = -10.0f;

// The curve's constants for one amount and knee (set up once, used for every sample).
struct DistortionCurve {
    float amount = 0.0f;     // a, 0..1
    float gain = 1.0f;       // G = 10^a
    float knee = 0.0f;       // T = 32768 * 10^(kneeDb / 20)
    float kneeInput = 0.0f;  // K = T / G: the input level of the knee
    float dryWeight = 0.0f;  // (100 - a) * 0.01
    float bendWeight = 0.0f; // a * 0.01 * 32700
    float span = 0.0f;       // 32768 - K
};
DistortionCurve MakeDistortionCurve(float amount, float kneeDb);
// Distort with a curve made before; nothing for an amount <= 0.
void DistortWithCurve(SHORT* data, DWORD samples, const DistortionCurve& curve);

// Shapes samples / 2 interleaved stereo frames in place: gain 10^amount below the knee, a slope of about 1
// with a small square-root bend above it, limited to -32767..32767. amount is 0..1; nothing for amount <= 0.
void Distort(SHORT* data, DWORD samples, float amount, float kneeDb);
