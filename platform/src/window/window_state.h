// The window table behind HWND: windows, classes, per-thread message queues and the input state, all guarded
// by one mutex (taken before any queue's mutex, never while a window procedure runs).
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../gdi/gdi_objects.h"
#include "platform/window.h"

namespace platform::window {

struct SentMessage;

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    std::uint64_t due = 0;
};

// One per thread that has touched the window system. Lives as long as a window or a sender refers to it.
struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    DWORD threadId = 0;
    std::uint64_t generation = 0; // counts wake-ups, so none is lost between a check and a wait
    void Notify() {
        {
            std::lock_guard lock(mutex);
            ++generation;
        }
        wake.notify_all();
    }
};

struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct WindowClass {
    WNDCLASSA info{};
    std::string name;
    std::string menuName;
};

} // namespace platform::window

struct WindowObject {
    std::shared_ptr<platform::window::WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // child windows
    HWND owner = nullptr;       // top-level windows
    std::vector<HWND> children; // front first
    RECT rect{0, 0, 0, 0};      // top-level: screen; child: parent's client coordinates
    std::string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::shared_ptr<platform::window::ThreadQueue> queue;
    bool visible = false;
    bool enabled = true;
    bool hasUpdate = false;
    bool erase = false;
    RECT update{0, 0, 0, 0};                            // client coordinates
    std::shared_ptr<platform::gdi::PixelBuffer> pixels; // top-level windows
    bool hasRegion = false;
    platform::gdi::RectList region; // window coordinates
    HDC ownDC = nullptr;
    bool destroying = false;
    bool desktop = false;
};

namespace platform::window {

std::recursive_mutex& TableMutex();
// The live window or nullptr (call with the table mutex held).
WindowObject* Find(HWND window);
bool IsTopLevel(const WindowObject& window);
// Non-client border of a style: left, top, right, bottom insets.
RECT FrameInsets(DWORD style, DWORD exStyle);
// The window's rectangle and client rectangle in the coordinates of its top-level window's pixels.
RECT RectInTopLevel(HWND window);
RECT ClientInTopLevel(HWND window);
HWND TopLevelOf(HWND window);
// Window rectangle in screen coordinates.
RECT ScreenRect(HWND window);
std::vector<HWND>& ZOrder(); // top-level windows, front first
HWND DesktopWindow();
// Every window in creation order (a copy).
std::vector<HWND> AllWindows();
void BumpGeometry();
std::uint64_t GeometryVersion();

std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOf(HWND window);
bool IsOwnThread(HWND window);
void PostTo(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool coalesceMouseMove);
void RemoveWindowFromQueues(HWND window);
std::uint64_t Now();

void NotifyUpdated(HWND window);
// A fresh DC on a window's client area (or whole window), never the class's own DC; free with DeleteDC.
HDC CreateWindowTargetDC(HWND window, bool whole);
// Focus, capture and last-press bookkeeping for a window going away or hiding.
void ReleaseInputFor(HWND window);

} // namespace platform::window
