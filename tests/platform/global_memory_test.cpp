// Global memory: fixed and moveable blocks, locking, resizing with zeroed growth, freeing by pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/memory.h"

namespace {

// True when every one of the size bytes is zero, and true for size 0.
bool AllZero(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

TEST(GlobalMemory, FixedBlockHandleIsItsPointer) {
    // GPTR gives a fixed, zeroed block whose handle is the pointer itself, so GlobalLock and
    // GlobalHandle both answer it unchanged.
    HGLOBAL block = GlobalAlloc(GPTR, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalHandle(block), block);
    EXPECT_EQ(GlobalSize(block), 100u);
    EXPECT_TRUE(AllZero(block, 100));
    // Unlocking a fixed block answers FALSE, and GlobalFree answers nullptr when it succeeds.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, MoveableBlockCountsLocksAndIsFreedThroughItsPointer) {
    HGLOBAL handle = GlobalAlloc(GHND, 64);
    ASSERT_NE(handle, nullptr);
    void* data = GlobalLock(handle);
    ASSERT_NE(data, nullptr);
    // A moveable block's data pointer differs from its handle, so code must lock the block to
    // reach the bytes.
    EXPECT_NE(data, handle);
    EXPECT_TRUE(AllZero(data, 64));
    // Locks nest: the second lock returns the same pointer, and GlobalUnlock answers TRUE until
    // the count reaches zero.
    EXPECT_EQ(GlobalLock(handle), data);
    EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_FALSE(GlobalUnlock(handle)) << "no lock count below zero";

    // How the engine frees: it keeps only the pointer.
    HGLOBAL fromPointer = GlobalHandle(data);
    EXPECT_EQ(fromPointer, handle);
    EXPECT_EQ(GlobalFree(fromPointer), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentsZeroesGrowthAndKeepsMoveableHandle) {
    for (UINT kind : {GMEM_FIXED, GMEM_MOVEABLE}) {
        SCOPED_TRACE(kind == GMEM_FIXED ? "fixed" : "moveable");
        HGLOBAL handle = GlobalAlloc(kind, 16);
        std::memset(GlobalLock(handle), 0x5A, 16);
        GlobalUnlock(handle);

        // Growing with GMEM_ZEROINIT keeps the first 16 bytes of 0x5A and zeroes the rest. Only
        // the moveable handle is required to stay the same.
        HGLOBAL grown = GlobalReAlloc(handle, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ASSERT_NE(grown, nullptr);
        if (kind == GMEM_MOVEABLE) {
            EXPECT_EQ(grown, handle);
        }
        auto* bytes = static_cast<unsigned char*>(GlobalLock(grown));
        EXPECT_EQ(GlobalSize(grown), 100000u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bytes[i], 0x5A);
        EXPECT_TRUE(AllZero(bytes + 16, 100000 - 16));
        // GlobalHandle maps the possibly moved pointer back to the handle that now owns it.
        EXPECT_EQ(GlobalHandle(bytes), grown);

        // Shrinking to 8 keeps the first eight bytes of the old contents.
        HGLOBAL shrunk = GlobalReAlloc(grown, 8, 0);
        ASSERT_NE(shrunk, nullptr);
        EXPECT_EQ(GlobalSize(shrunk), 8u);
        EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(shrunk))[7], 0x5A);
        EXPECT_EQ(GlobalFree(shrunk), nullptr);
    }
}

TEST(GlobalMemory, LimitMakesAllocationAndGrowthFailWithoutLosingTheBlock) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 10);
    std::memcpy(GlobalLock(handle), "kept", 5);
    // SetGlobalMemoryLimit answers the limit it replaces, which is restored before the checks
    // below.
    const std::size_t previous = platform::SetGlobalMemoryLimit(1000);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1001), nullptr);
    // A refused growth leaves the block as it was, with the same size and the same contents.
    EXPECT_EQ(GlobalReAlloc(handle, 1001, GMEM_MOVEABLE), nullptr);
    platform::SetGlobalMemoryLimit(previous);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(handle)), "kept");
    EXPECT_EQ(GlobalSize(handle), 10u);
    GlobalFree(handle);
    // A request for the largest size_t fails even under the restored limit.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, std::numeric_limits<std::size_t>::max()), nullptr);
}

TEST(GlobalMemory, ZeroByteBlockIsARealBlock) {
    // A zero-byte moveable block still has a handle and a non-null lock pointer.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(GlobalLock(handle), nullptr);
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, NullHandlesAreRefused) {
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalHandle(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalReAlloc(nullptr, 10, 0), nullptr);
}

} // namespace
