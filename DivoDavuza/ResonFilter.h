// The resonant two-pole filter of a mixer track and its frequency sweep across a chunk. Runs inside MixChunk
// (render thread, engine lock); the state carries from chunk to chunk.
#pragma once

#include "platform/types.h"

// Filter cutoff: 0 (100 Hz) .. 16384 (10 kHz; this value switches the filter off).
inline constexpr int kCutoffMin = 0;
inline constexpr int kCutoffOff = 16384;
// Resonance Q as the editor sets it.
inline constexpr float kResonanceMin = 1.0f;
inline constexpr float kResonanceMax = 32.0f;
inline constexpr DWORD kFilterBlockSamples = 100; // coefficients are recomputed every 50 frames

// 64 bytes at byte 48 of the stored MixTrack image (offsets in the comments).
struct ResonFilter {
    float rf_Frequency = 0.0f; // 0: centre frequency of the coefficients in use, Hz
    float rf_Bandwidth = 0.0f; // 4: Hz
    double rf_C1 = 0.0;        // 8: input gain
    double rf_C2 = 0.0;        // 16: first feedback coefficient, stored negated
    double rf_C3 = 0.0;        // 24: second feedback coefficient
    double rf_Y1[2] = {};      // 32: previous output, left and right (unlimited)
    double rf_Y2[2] = {};      // 48: output before that
    int rf_Rate = 0;           // in memory only: the sample rate of the coefficients in use
    double rf_SweepX = -1.0;   // in memory only: the last sweep position and its frequency 10^(2x + 2)
    double rf_SweepFrequency = 0.0;
};

// rf_Frequency, rf_Bandwidth and the three coefficients of the resonator normalised to its RMS level.
// Skipped when they are already those of this rate, frequency and bandwidth (the result would be the same).
void CalcResonCoefficients(ResonFilter* r, int rate, int frequency, int bandwidth);
// Zeroes rf_Y1 and rf_Y2; the coefficients stay.
void ResetResonState(ResonFilter* r);
// Filters samples / 2 interleaved stereo frames in place; outputs limited to -32767..32767.
void FilterReson(ResonFilter* r, SHORT* data, int samples);
// Filters in blocks of 100 samples whose frequency glides from fromCutoff toward toCutoff (which the next
// chunk starts from); the bandwidth is the frequency divided by q.
void SweepFilter(ResonFilter* r, SHORT* data, DWORD samples, int fromCutoff, int toCutoff, float q, int rate);

// One filter's sweep over its own data, for SweepFilters.
struct FilterSweep {
    ResonFilter* filter;
    SHORT* data;
    int fromCutoff;
    int toCutoff;
    float q;
};
inline constexpr int kMaxFilterSweeps = 16;
// SweepFilter on up to 16 filters over the same number of samples each, computed side by side; each result is
// exactly that of its own SweepFilter.
void SweepFilters(const FilterSweep* sweeps, int count, DWORD samples, int rate);
