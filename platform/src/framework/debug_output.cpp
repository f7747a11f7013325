// OutputDebugStringA through a replaceable handler; any thread.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "../never_destroyed.h"
#include "platform/debug.h"

namespace {

// Routes debug text to a handler that any thread may replace. OutputDebugStringA copies the
// handler under a shared mutex and calls it after releasing the lock, so a handler may itself call
// SetDebugOutputHandler. With no handler set, the text goes to stderr only if a certain
// environment variable exists. A null pointer is sent as an empty string.
std::mutex& HandlerMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

platform::DebugOutputHandler& Handler() {
    static platform::detail::NeverDestroyed<platform::DebugOutputHandler> handler;
    return *handler;
}

} // namespace

void OutputDebugStringA(LPCSTR text) {
    const std::string message = text != nullptr ? text : "";
    platform::DebugOutputHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (handler) {
        handler(message);
        return;
    }
    if (std::getenv("TONALITH_DEBUG_OUTPUT") != nullptr)
        std::fputs(message.c_str(), stderr);
}

platform::DebugOutputHandler platform::SetDebugOutputHandler(DebugOutputHandler handler) {
    std::lock_guard lock(HandlerMutex());
    // Returns the handler it replaces, so a caller can put it back later.
    return std::exchange(Handler(), std::move(handler));
}
