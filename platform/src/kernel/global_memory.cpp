// Global memory blocks on the C heap; any thread. A fixed block's handle is its data pointer; a moveable
// block's handle is a small record that follows the data when it moves, tagged with its lowest bit so that
// the two kinds of handle can be told apart without a table.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/memory.h"

namespace {

// These are checked before a header or record is trusted, and cleared to 0 when the block is
// freed.
constexpr std::uint32_t kBlockMagic = 0x474D424Cu;
constexpr std::uint32_t kHandleMagic = 0x474D4844u;
// malloc and new return pointers aligned to more than one byte, so the lowest bit of a record's
// address is free to mark a moveable handle.
constexpr std::uintptr_t kMoveableTag = 1;

struct MoveableRecord;

// Precedes the data of every block; its size keeps the data aligned as malloc aligns.
struct alignas(alignof(std::max_align_t)) BlockHeader {
    std::uint32_t magic;
    std::size_t size;
    MoveableRecord* owner; // nullptr for a fixed block
};

struct MoveableRecord {
    std::uint32_t magic;
    // Counts GlobalLock calls not yet matched by GlobalUnlock.
    std::atomic<unsigned> locks;
    // Updated by GlobalReAlloc when realloc moves the block, so the tagged handle keeps working.
    BlockHeader* block;
};

// The largest block size accepted; there is no limit until SetGlobalMemoryLimit lowers it.
std::atomic<std::size_t> g_blockLimit{std::numeric_limits<std::size_t>::max()};

char* DataOf(BlockHeader* block) {
    return reinterpret_cast<char*>(block + 1);
}

// Returns nullptr when the header in front of the data does not carry the block magic.
BlockHeader* HeaderOfData(const void* data) {
    auto* block = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(data))) - 1;
    return block->magic == kBlockMagic ? block : nullptr;
}

bool IsMoveableHandle(HGLOBAL handle) {
    return (reinterpret_cast<std::uintptr_t>(handle) & kMoveableTag) != 0;
}

MoveableRecord* RecordOf(HGLOBAL handle) {
    auto* record =
        reinterpret_cast<MoveableRecord*>(reinterpret_cast<std::uintptr_t>(handle) & ~kMoveableTag);
    return record->magic == kHandleMagic ? record : nullptr;
}

HGLOBAL HandleOf(MoveableRecord* record) {
    return reinterpret_cast<HGLOBAL>(reinterpret_cast<std::uintptr_t>(record) | kMoveableTag);
}

// The block behind either kind of handle, or nullptr.
BlockHeader* BlockOf(HGLOBAL handle) {
    if (handle == nullptr)
        return nullptr;
    if (IsMoveableHandle(handle)) {
        MoveableRecord* record = RecordOf(handle);
        return record != nullptr ? record->block : nullptr;
    }
    BlockHeader* block = HeaderOfData(handle);
    // A pointer into a moveable block is not accepted as a handle; that block is reached only
    // through its tagged record.
    return block != nullptr && block->owner == nullptr ? block : nullptr;
}

// The second test keeps sizeof(BlockHeader) + bytes from overflowing size_t.
bool SizeAllowed(std::size_t bytes) {
    return bytes <= g_blockLimit.load(std::memory_order_relaxed) &&
           bytes <= std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    if (!SizeAllowed(bytes))
        return nullptr;
    // GMEM_ZEROINIT clears the header too, but the header is overwritten at once.
    void* memory = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                                : std::malloc(sizeof(BlockHeader) + bytes);
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<BlockHeader*>(memory);
    block->magic = kBlockMagic;
    block->size = bytes;
    block->owner = nullptr;
    // A fixed block's handle is its data pointer, usable without GlobalLock.
    if ((flags & GMEM_MOVEABLE) == 0)
        return DataOf(block);

    // The record is allocated apart from the block, so its address, and with it the handle, stays
    // the same across realloc.
    auto* record = new (std::nothrow) MoveableRecord{kHandleMagic, {0}, block};
    if (record == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->owner = record;
    return HandleOf(record);
}

LPVOID GlobalLock(HGLOBAL handle) {
    BlockHeader* block = BlockOf(handle);
    if (block == nullptr)
        return nullptr;
    // Fixed blocks keep no lock count; locking one just returns its data.
    if (block->owner != nullptr)
        block->owner->locks.fetch_add(1, std::memory_order_relaxed);
    return DataOf(block);
}

// TRUE while locks remain after this one; FALSE once the count reaches zero, if it was already
// zero, or for a fixed block. E.g. after two locks, the first unlock gives TRUE and the second
// FALSE.
BOOL GlobalUnlock(HGLOBAL handle) {
    BlockHeader* block = BlockOf(handle);
    if (block == nullptr || block->owner == nullptr)
        return FALSE;
    std::atomic<unsigned>& locks = block->owner->locks;
    unsigned count = locks.load(std::memory_order_relaxed);
    // A compare-exchange loop keeps the count from dropping below zero when threads unlock at
    // once; each failed attempt reloads count.
    while (count > 0 && !locks.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) {
    }
    return count > 1 ? TRUE : FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t bytes, UINT flags) {
    BlockHeader* block = BlockOf(handle);
    if (block == nullptr || !SizeAllowed(bytes))
        return nullptr;
    const std::size_t oldSize = block->size;
    // realloc keeps the header and the old data; the old block pointer may be freed from here on.
    auto* moved = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + bytes));
    if (moved == nullptr)
        return nullptr;
    moved->size = bytes;
    // Only the newly grown tail is zeroed; e.g. growing from 10 to 16 bytes clears bytes 10 to 15.
    if ((flags & GMEM_ZEROINIT) != 0 && bytes > oldSize)
        std::memset(DataOf(moved) + oldSize, 0, bytes - oldSize);
    // A fixed block's handle changes with its address, so the new data pointer is returned.
    if (moved->owner == nullptr)
        return DataOf(moved);
    // The record now points at the moved header, and the caller keeps using the same tagged
    // handle.
    moved->owner->block = moved;
    return handle;
}

// Returns nullptr on success and the unchanged handle when it names no block.
HGLOBAL GlobalFree(HGLOBAL handle) {
    BlockHeader* block = BlockOf(handle);
    if (block == nullptr)
        return handle;
    if (MoveableRecord* record = block->owner) {
        // Magics are zeroed before release, so the records no longer pass the magic checks.
        record->magic = 0;
        delete record;
    }
    block->magic = 0;
    std::free(block);
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pointer) {
    if (pointer == nullptr)
        return nullptr;
    BlockHeader* block = HeaderOfData(pointer);
    if (block == nullptr)
        return nullptr;
    // Maps a data pointer back to its handle: the tagged record for a moveable block, the pointer
    // itself for a fixed one.
    return block->owner != nullptr ? HandleOf(block->owner) : DataOf(block);
}

std::size_t GlobalSize(HGLOBAL handle) {
    BlockHeader* block = BlockOf(handle);
    // The size last asked for, not what malloc reserved; 0 for a handle that names no block.
    return block != nullptr ? block->size : 0;
}

namespace platform {
std::size_t SetGlobalMemoryLimit(std::size_t maxBlockBytes) {
    // Returns the previous limit. The new one affects later GlobalAlloc and GlobalReAlloc calls,
    // not existing blocks.
    return g_blockLimit.exchange(maxBlockBytes, std::memory_order_relaxed);
}
} // namespace platform
