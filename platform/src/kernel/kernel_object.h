// The common base of the objects behind kernel HANDLEs (mutexes, file searches); internal to the platform.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform::detail {

class KernelObject {
  public:
    enum class Kind : std::uint32_t { Mutex = 1, FileSearch = 2 };

    explicit KernelObject(Kind kind) : m_Kind(kind) {}
    virtual ~KernelObject() { m_Magic = 0; }
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    Kind GetKind() const { return m_Kind; }
    HANDLE ToHandle() { return this; }

    // The object behind a handle, or nullptr for null, INVALID_HANDLE_VALUE and handles of other objects.
    // A handle already closed cannot be told apart reliably; callers must not use one.
    static KernelObject* FromHandle(HANDLE handle) {
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
            return nullptr;
        auto* object = static_cast<KernelObject*>(handle);
        return object->m_Magic == kMagic ? object : nullptr;
    }

    template <typename T> static T* FromHandleAs(HANDLE handle) {
        KernelObject* object = FromHandle(handle);
        return object != nullptr && object->m_Kind == T::kKind ? static_cast<T*>(object) : nullptr;
    }

  private:
    static constexpr std::uint32_t kMagic = 0x4B4F424Au;
    std::uint32_t m_Magic = kMagic;
    Kind m_Kind;
};

} // namespace platform::detail
