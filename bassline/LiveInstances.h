// LiveInstances: the instance blocks this library has opened and not yet closed, so that a record naming
// anything else (a block closed through another record, a stale or junk pointer) is refused before it is
// touched. Added to and removed from on the host's main thread; looked up from any thread without a lock or
// an allocation, since the audio thread asks for every block it renders.
#pragma once

#include <array>
#include <atomic>

class LiveInstances {
  public:
    LiveInstances() = default;
    ~LiveInstances();
    LiveInstances(const LiveInstances&) = delete;
    LiveInstances& operator=(const LiveInstances&) = delete;

    // Main thread.
    void Add(const void* block);
    void Remove(const void* block);
    // Any thread; false for nullptr.
    bool Contains(const void* block) const;

  private:
    // Slots hold the blocks or nullptr; chunks are added when every slot is taken and kept until the library
    // unloads, so that a lookup never reads freed memory.
    struct Chunk {
        std::array<std::atomic<const void*>, 32> slots{};
        std::atomic<Chunk*> next{nullptr};
    };
    Chunk first_;
};
