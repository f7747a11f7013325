// Sleeping and the millisecond clock; any thread.
#include <chrono>
#include <thread>

#include "platform/kernel.h"

void Sleep(DWORD ms) {
    // A zero wait only yields the rest of the time slice to other ready threads.
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

DWORD timeGetTime() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // The count is cut to 32 bits, so it wraps every 2^32 ms (about 49.7 days); compare two
    // readings only by their difference.
    return static_cast<DWORD>(static_cast<unsigned long long>(ms));
}
