// Test helper: the fundamental frequency of a stretch of mono samples by normalised autocorrelation.
#pragma once

#include <cstdint>
#include <span>

// The frequency in Hz whose period best repeats the samples, searched between minHz and maxHz; the shortest
// period that repeats nearly as well as the best one wins, so a signal is not taken an octave low. 0 for
// silence.
double EstimateFrequency(std::span<const std::int16_t> samples, double sampleRate, double minHz,
                         double maxHz);
