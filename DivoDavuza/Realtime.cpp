// The engine's global-memory allocator, its per-type byte counters and the internal-error box. Called on the
// render thread (render buffers, under the engine lock) and on the threads that open instances.
#include "DivoDavuza/Realtime.h"

#include <atomic>
#include <cstdio>

#include "platform/memory.h"
#include "platform/msgbox.h"

namespace {

// Shown in the internal-error box: the engine's source file and the place of each check.
constexpr const char* kSourceFile = "DivoDavuza\\Realtime";
constexpr int kLineAllocNegativeSize = 1069;
constexpr int kLineAllocBadType = 1079;
constexpr int kLineFreeNegativeSize = 1106;
constexpr int kLineFreeNullPointer = 1112;
constexpr int kLineFreeBadType = 1116;

// Bytes held per memory type, shared by all instances; both render and editor threads allocate.
std::atomic<std::uint32_t> g_memTypeBytes[MEMTYPE_COUNT];

bool IsValidMemType(int memType) {
    return memType >= 0 && memType < MEMTYPE_COUNT;
}

} // namespace

void ShowInternalError(const char* message, const char* file, int line) {
    char text[260];
    std::snprintf(text, sizeof(text), "Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\n", message, file,
                  static_cast<long>(line));
    MessageBoxA(nullptr, text, "DivoDavuza", MB_ICONHAND);
}

void* MyAllocGlobalPtr(int size, int memType) {
    if (size < 0) {
        ShowInternalError("Negative memory allocation!", kSourceFile, kLineAllocNegativeSize);
        return nullptr;
    }
    // Zeroed types come zeroed from the allocator, which spares writing pages that are still untouched.
    const UINT zero = memType >= 0 && memType < MEMTYPE_ZEROED_BELOW ? GMEM_ZEROINIT : 0;
    void* block =
        GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | zero, static_cast<std::size_t>(size)));
    if (block == nullptr) {
        MessageBoxA(nullptr, "No global memory in MyAllocGlobalPtr", "DivoDavuza", MB_OK);
        return nullptr;
    }
    if (IsValidMemType(memType)) {
        g_memTypeBytes[memType].fetch_add(static_cast<std::uint32_t>(size), std::memory_order_relaxed);
    } else {
        ShowInternalError("Bad MemType", kSourceFile, kLineAllocBadType);
    }
    return block;
}

void MyFreeGlobalPtr(void* pointer, int size, int memType) {
    if (size < 0) {
        ShowInternalError("Negative memory allocation!", kSourceFile, kLineFreeNegativeSize);
        return;
    }
    if (pointer == nullptr) {
        // Nothing was released, so nothing is taken off the counter either.
        ShowInternalError("Negative memory deallocation!", kSourceFile, kLineFreeNullPointer);
        return;
    }
    HGLOBAL handle = GlobalHandle(pointer);
    GlobalUnlock(handle);
    GlobalFree(handle);
    if (IsValidMemType(memType)) {
        g_memTypeBytes[memType].fetch_sub(static_cast<std::uint32_t>(size), std::memory_order_relaxed);
    } else {
        ShowInternalError("Bad MemType", kSourceFile, kLineFreeBadType);
    }
}

void DebugTrace(const char* /*format*/, ...) {}

std::uint32_t GetMemTypeBytes(int memType) {
    return IsValidMemType(memType) ? g_memTypeBytes[memType].load(std::memory_order_relaxed) : 0;
}
