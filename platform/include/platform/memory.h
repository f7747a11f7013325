// Global memory blocks: allocation with optional zeroing, locking to a pointer, resizing, and freeing by
// handle or (through GlobalHandle) by pointer. Blocks are independent; every call is thread-safe.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000; // accepted and ignored
inline constexpr UINT GMEM_SHARE = 0x2000;    // accepted and ignored
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Allocates a block of bytes (zeroed with GMEM_ZEROINIT). A GMEM_FIXED block's handle is its pointer; a
// GMEM_MOVEABLE block's handle is distinct and GlobalLock gives its pointer. A zero-byte block is a real
// block whose pointer is unique. nullptr when memory runs out or the size exceeds the limit set below.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);

// The block's pointer (fixed blocks: the handle itself). Moveable blocks count their locks. nullptr for null.
LPVOID GlobalLock(HGLOBAL handle);

// Drops one lock of a moveable block: TRUE while it is still locked, FALSE once unlocked (and always for
// fixed blocks).
BOOL GlobalUnlock(HGLOBAL handle);

// Resizes a block, keeping its contents up to the smaller size; with GMEM_ZEROINIT the added bytes are zero.
// The data may move: a moveable block keeps its handle (lock it again for the new pointer), a fixed block
// returns its new handle (= pointer). nullptr on failure, and the old block stays as it was.
HGLOBAL GlobalReAlloc(HGLOBAL handle, std::size_t bytes, UINT flags);

// Frees a block whether locked or not. Returns nullptr on success, the handle when it is not a block.
HGLOBAL GlobalFree(HGLOBAL handle);

// The handle of the block whose pointer (from GlobalLock or a fixed handle) is given; nullptr for null or for
// a pointer that is not the start of a block.
HGLOBAL GlobalHandle(LPCVOID pointer);

// The block's size in bytes as last allocated or resized; 0 for null or a non-block.
std::size_t GlobalSize(HGLOBAL handle);

namespace platform {
// Largest block GlobalAlloc and GlobalReAlloc will hand out (default: no limit). Lets tests exercise the
// out-of-memory paths of the callers; returns the previous limit.
std::size_t SetGlobalMemoryLimit(std::size_t maxBlockBytes);
} // namespace platform
