// Recursive mutexes with timed waits, and the closing of kernel handles. Taken on the render thread (engine
// and sequencer locks) as well as on the host's and editor's threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "kernel_object.h"
#include "platform/kernel.h"

namespace {

using platform::detail::KernelObject;

// Ownership is tracked explicitly: a release by a thread that does not own the mutex must fail, which a
// standard recursive mutex cannot report.
class KernelMutex final : public KernelObject {
  public:
    static constexpr Kind kKind = Kind::Mutex;

    explicit KernelMutex(bool initialOwner) : KernelObject(kKind) {
        if (initialOwner) {
            m_Owner = std::this_thread::get_id();
            m_Depth = 1;
        }
    }

    bool Acquire(DWORD ms) {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(m_State);
        if (m_Depth > 0 && m_Owner == self) {
            ++m_Depth;
            return true;
        }
        auto isFree = [this] { return m_Depth == 0; };
        if (ms == INFINITE) {
            m_Freed.wait(lock, isFree);
        } else if (!m_Freed.wait_for(lock, std::chrono::milliseconds(ms), isFree)) {
            return false;
        }
        m_Owner = self;
        m_Depth = 1;
        return true;
    }

    bool Release() {
        std::unique_lock lock(m_State);
        if (m_Depth == 0 || m_Owner != std::this_thread::get_id())
            return false;
        if (--m_Depth == 0) {
            m_Owner = std::thread::id();
            lock.unlock();
            m_Freed.notify_one();
        }
        return true;
    }

  private:
    std::mutex m_State;
    std::condition_variable m_Freed;
    std::thread::id m_Owner;
    unsigned m_Depth = 0;
};

} // namespace

HANDLE CreateMutexA(LPVOID /*security*/, BOOL initialOwner, LPCSTR /*name*/) {
    auto* mutex = new (std::nothrow) KernelMutex(initialOwner != FALSE);
    return mutex != nullptr ? mutex->ToHandle() : nullptr;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
    auto* mutex = KernelObject::FromHandleAs<KernelMutex>(handle);
    if (mutex == nullptr)
        return WAIT_FAILED;
    return mutex->Acquire(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL ReleaseMutex(HANDLE handle) {
    auto* mutex = KernelObject::FromHandleAs<KernelMutex>(handle);
    return mutex != nullptr && mutex->Release() ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle) {
    KernelObject* object = KernelObject::FromHandle(handle);
    if (object == nullptr)
        return FALSE;
    delete object;
    return TRUE;
}
