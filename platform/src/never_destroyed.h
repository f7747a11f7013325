// Storage for the platform's process-wide registries and handlers: built at first use and never destroyed.
// A plug-in that the host never unloads ends from a static destructor at process exit, after every static
// object built later than it has gone; the registries it then destroys its windows and surfaces through must
// still be there.
#pragma once

#include <new>
#include <utility>

namespace platform::detail {

template <typename T> class NeverDestroyed {
  public:
    template <typename... Args> explicit NeverDestroyed(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    T* operator->() { return &**this; }

  private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

} // namespace platform::detail
