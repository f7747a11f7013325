// Test windows that record the messages they receive, in order, with the thread that received them.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"

namespace windows_test {

// One recorded message together with the id of the thread whose procedure call received it.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};

// Passed as the creation parameter; the procedure finds it through GWLP_USERDATA.
struct Recorder {
    // Guards messages; every accessor takes it, so the recorder can be read while another thread
    // is receiving messages.
    std::mutex mutex;
    std::vector<Received> messages;
    // Optional extra handling; answers true when it handled the message (result in 'result').
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)> handler;

    // A copy of the message ids in arrival order, taken under the lock.
    std::vector<UINT> Messages() {
        std::lock_guard lock(mutex);
        std::vector<UINT> result;
        for (const Received& r : messages)
            result.push_back(r.message);
        return result;
    }
    // A copy of the full entries for one message id, in arrival order.
    std::vector<Received> Of(UINT message) {
        std::lock_guard lock(mutex);
        std::vector<Received> result;
        for (const Received& r : messages)
            if (r.message == message)
                result.push_back(r);
        return result;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        messages.clear();
    }
};

// Window procedure for every class EnsureClass registers: it records each message, then lets the
// recorder's handler answer it, and otherwise falls back to DefWindowProcA.
inline LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Stores the Recorder passed to CreateWindowExA; messages that arrive before WM_NCCREATE
        // find GWLP_USERDATA still zero and are not recorded.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (recorder != nullptr) {
        {
            // The lock is released before the handler runs, so a handler can call Messages or Of
            // without locking the non-recursive mutex a second time.
            std::lock_guard lock(recorder->mutex);
            recorder->messages.push_back({message, wParam, lParam, std::this_thread::get_id()});
        }
        LRESULT result = 0;
        // The handler only sees a message after it has been recorded; returning true skips
        // DefWindowProcA.
        if (recorder->handler && recorder->handler(window, message, wParam, lParam, result))
            return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers a class once per name.
inline void EnsureClass(const char* name, UINT style = CS_DBLCLKS) {
    WNDCLASSA existing;
    // If the name is already registered, the class is reused as it is, even when a different style
    // is asked for.
    if (GetClassInfoA(nullptr, name, &existing))
        return;
    // Zero-initialised, so the class has no background brush, icon or cursor.
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}

// The rectangle becomes position and size: {10, 20, 30, 30} gives x 10, y 20, width 20, height 10.
inline HWND CreateRecorded(Recorder& recorder, DWORD style, RECT rect, HWND parent = nullptr,
                           const char* className = "RecordingWindow", UINT classStyle = CS_DBLCLKS) {
    EnsureClass(className, classStyle);
    // The recorder's address is the creation parameter, so the recorder must outlive the window.
    return CreateWindowExA(0, className, "test", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, nullptr, &recorder);
}

} // namespace windows_test
