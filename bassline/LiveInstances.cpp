// The registry of open instance blocks.
#include "bassline/LiveInstances.h"

// Keeps open blocks in a chain of fixed 32-slot chunks that starts with the inline first_, so
// lookups need no lock or allocation. Add fills the first empty slot or links a new chunk, Remove
// empties the matching slot, and Contains scans every chunk. Chunks are only freed here, after
// first_.
LiveInstances::~LiveInstances() {
    Chunk* chunk = first_.next.load(std::memory_order_relaxed);
    while (chunk != nullptr) {
        Chunk* next = chunk->next.load(std::memory_order_relaxed);
        delete chunk;
        chunk = next;
    }
}

void LiveInstances::Add(const void* block) {
    Chunk* chunk = &first_;
    while (true) {
        for (std::atomic<const void*>& slot : chunk->slots) {
            if (slot.load(std::memory_order_relaxed) == nullptr) {
                slot.store(block, std::memory_order_release);
                return;
            }
        }
        Chunk* next = chunk->next.load(std::memory_order_relaxed);
        if (next == nullptr) {
            next = new Chunk;
            // The block goes in before the release store below publishes the chunk, so a reader
            // that acquires the chunk also sees its first slot.
            next->slots[0].store(block, std::memory_order_relaxed);
            chunk->next.store(next, std::memory_order_release);
            return;
        }
        chunk = next;
    }
}

void LiveInstances::Remove(const void* block) {
    for (Chunk* chunk = &first_; chunk != nullptr; chunk = chunk->next.load(std::memory_order_relaxed))
        for (std::atomic<const void*>& slot : chunk->slots)
            if (slot.load(std::memory_order_relaxed) == block) {
                slot.store(nullptr, std::memory_order_release);
                return;
            }
}

bool LiveInstances::Contains(const void* block) const {
    // Empty slots hold nullptr, so without this check nullptr would match them.
    if (block == nullptr)
        return false;
    for (const Chunk* chunk = &first_; chunk != nullptr; chunk = chunk->next.load(std::memory_order_acquire))
        for (const std::atomic<const void*>& slot : chunk->slots)
            if (slot.load(std::memory_order_acquire) == block)
                return true;
    return false;
}
