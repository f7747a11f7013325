// The two parameters the renderer reads while a block renders (tune at every step start, drive amount at
// every sample): the editor stores them and the renderer loads them as relaxed atomics, so each change is
// seen at once.
#pragma once

#include <atomic>

inline double LoadLiveParameter(double& field) {
    return std::atomic_ref<double>(field).load(std::memory_order_relaxed);
}
inline void StoreLiveParameter(double& field, double value) {
    std::atomic_ref<double>(field).store(value, std::memory_order_relaxed);
}
