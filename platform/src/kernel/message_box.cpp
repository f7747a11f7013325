// Message boxes through one process-wide, replaceable handler; shown from any thread.
#include <cstdio>
#include <iterator>
#include <mutex>
#include <utility>

#include "../never_destroyed.h"
#include "platform/msgbox.h"

namespace {

std::mutex& HandlerLock() {
    static platform::detail::NeverDestroyed<std::mutex> lock;
    return *lock;
}

platform::MessageBoxHandler& InstalledHandler() {
    static platform::detail::NeverDestroyed<platform::MessageBoxHandler> handler;
    return *handler;
}

} // namespace

namespace platform {

// Returns the handler installed before; installing an empty one brings back the standard-error
// fallback.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard guard(HandlerLock());
    return std::exchange(InstalledHandler(), std::move(handler));
}

int AnswerOnStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultMessageBoxAnswer(request.type);
}

int DefaultMessageBoxAnswer(UINT type) {
    // Rows are indexed by the MB_TYPEMASK value and list that set's buttons in order; 0 fills
    // unused slots.
    static constexpr int kButtons[][3] = {
        {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
    };
    const UINT set = type & MB_TYPEMASK;
    if (set >= std::size(kButtons))
        return IDOK;
    // The default-button bits shifted down to a button index; e.g. index 1 on the OK/Cancel row
    // gives IDCANCEL.
    const UINT index = (type & MB_DEFMASK) >> 8;
    // A default button beyond the set falls back to the first, as the buttons' order would.
    if (index < 3 && kButtons[set][index] != 0)
        return kButtons[set][index];
    return kButtons[set][0];
}

} // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    platform::MessageBoxRequest request{owner, text != nullptr ? text : "",
                                        caption != nullptr ? caption : "Error", type};
    // The handler is copied under the lock and called outside it, so a slow or reentrant handler
    // does not block SetMessageBoxHandler or other message boxes.
    platform::MessageBoxHandler handler;
    {
        std::lock_guard guard(HandlerLock());
        handler = InstalledHandler();
    }
    if (!handler)
        return platform::AnswerOnStandardError(request);
    // An exception from the handler is not passed on; the box's default button is answered
    // instead.
    try {
        return handler(request);
    } catch (...) {
        return platform::DefaultMessageBoxAnswer(type);
    }
}
