// The two parameters the renderer reads while a block renders: the tune at every step start and the drive
// amount at every sample. The editor's thread stores them, the render loads them; relaxed atomics, since each
// value stands on its own.
#pragma once

#include <atomic>

struct SynthLiveParameters {
    std::atomic<double> tune{0.0};     // octaves
    std::atomic<double> driveMix{0.0}; // share of the driven signal
};
