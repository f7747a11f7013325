// The engine's global-memory allocator with a byte counter per memory type, its internal-error box and its
// trace hook. Called from the render thread (under the engine lock) and from the host's and editor's threads.
#pragma once

#include <cstdint>

// A memory-type number, valid 0 to 22: types 0 to 13 are handed out zeroed, 14 to 22 as they come.
enum MemType : int {
    MEMTYPE_RENDER_BUFFER = 0, // the two render buffers
    MEMTYPE_VOICE_BUFFER = 2,  // voice and click buffers
    MEMTYPE_TRACK_BUFFER = 3,  // the mixer tracks' ring buffers
};
inline constexpr int MEMTYPE_COUNT = 23;
inline constexpr int MEMTYPE_ZEROED_BELOW = 14;

// Allocates size bytes of global memory and locks them; zeroed for types 0 to 13. A negative size shows an
// internal error and answers nullptr; no memory shows "No global memory in MyAllocGlobalPtr" and answers
// nullptr; a bad type shows an internal error but the block is still handed out (and not counted).
void* MyAllocGlobalPtr(int size, int memType);

// Frees a block from MyAllocGlobalPtr; the caller passes the size and type it allocated with. A negative size
// or a null pointer shows an internal error and frees and counts nothing.
void MyFreeGlobalPtr(void* pointer, int size, int memType);

// The internal-error box: "Sorry, Internal Error!" with the message, source file and line, caption
// "DivoDavuza", MB_ICONHAND.
void ShowInternalError(const char* message, const char* file, int line);

// The engine's trace output: does nothing.
void DebugTrace(const char* format, ...);

// Bytes currently allocated with a memory type (0 for a type outside 0 to 22). Shared by all instances.
std::uint32_t GetMemTypeBytes(int memType);
