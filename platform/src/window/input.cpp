// Mouse and keyboard: the virtual pointer and key states, capture, focus, double clicks, injected input and
// cursors.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "../never_destroyed.h"
#include "window_state.h"

// Each HCURSOR handed out is the address of one of these objects. The caches in StockCursor and
// ResourceCursor own them, and GetCursorInfo copies the info back out of them.
struct CursorObject {
    platform::CursorInfo info;
};

namespace platform::window {

namespace {

// There is one pointer, capture, focus, key table and cursor for the whole process. SetCapture,
// SetFocus and the injectors change capture, focus, pointer and keys while holding TableMutex().
// The cursor is exchanged under CursorMutex() instead.
struct InputState {
    POINT pointer{0, 0};
    HWND capture = nullptr;
    HWND focus = nullptr;
    // Indexed by virtual-key code 0 to 255; true means the key is down. GetKeyState reports only
    // this down bit, so there is no toggle state.
    std::array<bool, 256> keys{};
    HCURSOR cursor = nullptr;
    // Double-click detection.
    HWND lastDownWindow = nullptr;
    // Holds the plain down message even when that press was reported as a double click, so the
    // next press compares against the button's down message.
    UINT lastDownMessage = 0;
    std::uint64_t lastDownTime = 0;
    POINT lastDownPoint{0, 0};
    // Set after a double click so that a third quick press is reported as a plain down and does
    // not form a second double click.
    bool lastWasDoubleClick = false;
};

// One instance for the process, created on the first call.
InputState& State() {
    static platform::detail::NeverDestroyed<InputState> state;
    return *state;
}

std::mutex& CursorMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// The maximum gap, in Now() milliseconds, between two presses that form a double click.
// GetDoubleClickTime also returns it.
constexpr UINT kDoubleClickTime = 500;

// Builds the wParam button and modifier mask for mouse messages from the key table. For example,
// the left button and Shift down give MK_LBUTTON | MK_SHIFT. Index 0x04 is the slot that
// InjectMouseButton sets for the middle button.
WPARAM KeyFlags() {
    const InputState& state = State();
    WPARAM flags = 0;
    if (state.keys[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (state.keys[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (state.keys[0x04])
        flags |= MK_MBUTTON;
    if (state.keys[VK_SHIFT])
        flags |= MK_SHIFT;
    if (state.keys[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

// Where mouse input at a screen point goes, and the point in that window's client coordinates.
HWND MouseTarget(POINT screen, POINT& client) {
    HWND target = nullptr;
    {
        std::lock_guard lock(TableMutex());
        // Capture wins over hit testing only while the captured handle still names a live window.
        // A stale capture falls through to WindowFromPoint.
        target = Find(State().capture) != nullptr ? State().capture : nullptr;
    }
    if (target == nullptr)
        target = WindowFromPoint(screen);
    if (target == nullptr)
        return nullptr;
    // client starts as the screen point and is converted in place. For example, screen (110, 60)
    // over a client area whose origin is at (100, 50) gives (10, 10).
    client = screen;
    ScreenToClient(target, &client);
    return target;
}

// Posts to the queue of the thread that owns window, and does nothing if the window is gone. The
// message's pt is the current pointer and its time is Now(). coalesce lets PostTo overwrite a
// trailing WM_MOUSEMOVE for the same window.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool coalesce) {
    const std::shared_ptr<ThreadQueue> queue = QueueOf(window);
    if (queue == nullptr)
        return;
    PostTo(queue, {window, message, wParam, lParam, DWORD(Now()), State().pointer}, coalesce);
}

// Only windows whose class has CS_DBLCLKS get double-click messages.
bool HasDoubleClicks(HWND window) {
    std::lock_guard lock(TableMutex());
    return Find(window) != nullptr && window->windowClass && (window->windowClass->info.style & CS_DBLCLKS);
}

// Walks up through the parent, or through the owner when there is no parent, so owned popups count
// as inside their owner. A window counts as within itself.
bool IsWithin(HWND ancestor, HWND window) {
    for (HWND w = window; w != nullptr; w = w->parent ? w->parent : w->owner)
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

// Clears focus and capture when either lies in window's subtree, following both parents and
// owners. The checks run under the table lock. SetFocus(nullptr) and ReleaseCapture run only after
// the lock is dropped, because they send WM_KILLFOCUS or WM_CAPTURECHANGED and those procedures
// may call back into this module.
void ReleaseInputFor(HWND window) {
    HWND focus = nullptr, capture = nullptr;
    {
        std::lock_guard lock(TableMutex());
        if (State().focus != nullptr && IsWithin(window, State().focus))
            focus = State().focus;
        if (State().capture != nullptr && IsWithin(window, State().capture))
            capture = State().capture;
        // A window made later may get the same handle: its first press is no double click.
        if (State().lastDownWindow != nullptr && IsWithin(window, State().lastDownWindow))
            State().lastDownWindow = nullptr;
    }
    if (focus != nullptr)
        SetFocus(nullptr);
    if (capture != nullptr)
        ReleaseCapture();
}

} // namespace platform::window

using namespace platform::window;

// A handle that is not a live window gives nullptr and changes nothing. The previous holder gets
// WM_CAPTURECHANGED with the new window in lParam, sent after the lock is released. Capturing the
// same window again sends nothing.
HWND SetCapture(HWND window) {
    HWND previous = nullptr;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return nullptr;
        previous = State().capture;
        State().capture = window;
    }
    if (previous != nullptr && previous != window && IsWindow(previous))
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

// Returns TRUE even when nothing had capture. A live previous holder is told through
// WM_CAPTURECHANGED with lParam 0.
BOOL ReleaseCapture() {
    HWND previous = nullptr;
    {
        std::lock_guard lock(TableMutex());
        previous = std::exchange(State().capture, nullptr);
    }
    if (previous != nullptr && IsWindow(previous))
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// A capture left on a destroyed window reads as no capture.
HWND GetCapture() {
    std::lock_guard lock(TableMutex());
    return Find(State().capture) != nullptr ? State().capture : nullptr;
}

// nullptr clears focus. Setting focus to the window that already has it returns at once and sends
// no messages. WM_KILLFOCUS is sent before WM_SETFOCUS. The GetFocus check skips WM_SETFOCUS if
// the kill-focus handler has moved focus elsewhere.
HWND SetFocus(HWND window) {
    HWND previous = nullptr;
    {
        std::lock_guard lock(TableMutex());
        if (window != nullptr && Find(window) == nullptr)
            return nullptr;
        previous = Find(State().focus) != nullptr ? State().focus : nullptr;
        if (previous == window)
            return previous;
        State().focus = window;
    }
    if (previous != nullptr)
        SendMessageA(previous, WM_KILLFOCUS, WPARAM(window), 0);
    if (window != nullptr && GetFocus() == window)
        SendMessageA(window, WM_SETFOCUS, WPARAM(previous), 0);
    return previous;
}

HWND GetFocus() {
    std::lock_guard lock(TableMutex());
    return Find(State().focus) != nullptr ? State().focus : nullptr;
}

// Returns 0x8000 when the key is down and 0 otherwise. Keys outside 0 to 255 read as up.
SHORT GetKeyState(int key) {
    std::lock_guard lock(TableMutex());
    if (key < 0 || key > 255)
        return 0;
    return State().keys[std::size_t(key)] ? SHORT(0x8000) : 0;
}

// There is no separate asynchronous state: both calls read the same table.
SHORT GetAsyncKeyState(int key) {
    return GetKeyState(key);
}

BOOL GetCursorPos(LPPOINT point) {
    if (point == nullptr)
        return FALSE;
    std::lock_guard lock(TableMutex());
    *point = State().pointer;
    return TRUE;
}

// Only moves the recorded pointer. Unlike InjectMouseMove, it posts no WM_MOUSEMOVE.
BOOL SetCursorPos(int x, int y) {
    std::lock_guard lock(TableMutex());
    State().pointer = {x, y};
    return TRUE;
}

UINT GetDoubleClickTime() {
    return kDoubleClickTime;
}

// The pointer is updated even when no enabled window lies under it, so GetCursorPos follows every
// move. Moves are posted coalesced, so a burst of moves to one window collapses to the last one.
void platform::InjectMouseMove(POINT screen) {
    {
        std::lock_guard lock(TableMutex());
        State().pointer = screen;
    }
    POINT client{};
    const HWND target = MouseTarget(screen, client);
    if (target == nullptr || !IsWindowEnabled(target))
        return;
    PostInput(target, WM_MOUSEMOVE, KeyFlags(), MAKELPARAM(client.x, client.y), true);
}

// Any button other than Left or Right is treated as the middle button. The key table is updated
// before the target is chosen, so KeyFlags in the posted message already reflects this change:
// WM_LBUTTONDOWN carries MK_LBUTTON, while WM_LBUTTONUP does not.
void platform::InjectMouseButton(MouseButton button, bool down, POINT screen) {
    const UINT key = button == MouseButton::Left    ? VK_LBUTTON
                     : button == MouseButton::Right ? VK_RBUTTON
                                                    : 0x04;
    const UINT downMessage = button == MouseButton::Left    ? WM_LBUTTONDOWN
                             : button == MouseButton::Right ? WM_RBUTTONDOWN
                                                            : WM_MBUTTONDOWN;
    const UINT upMessage = button == MouseButton::Left    ? WM_LBUTTONUP
                           : button == MouseButton::Right ? WM_RBUTTONUP
                                                          : WM_MBUTTONUP;
    {
        std::lock_guard lock(TableMutex());
        State().pointer = screen;
        State().keys[key] = down;
    }
    POINT client{};
    const HWND target = MouseTarget(screen, client);
    if (target == nullptr || !IsWindowEnabled(target))
        return;
    UINT message = down ? downMessage : upMessage;
    if (down) {
        InputState& state = State();
        const std::uint64_t now = Now();
        // Worked example on one CS_DBLCLKS window: a press at (100,100) at t=1000 and a press at
        // (102,99) at t=1400 form a double click, since 400 <= 500 and the offsets are 2 and 1. A
        // third press at t=1600 is plain because lastWasDoubleClick is set. Releases never touch
        // these fields.
        const bool doubleClick = HasDoubleClicks(target) && !state.lastWasDoubleClick &&
                                 state.lastDownWindow == target && state.lastDownMessage == downMessage &&
                                 now - state.lastDownTime <= kDoubleClickTime &&
                                 std::abs(screen.x - state.lastDownPoint.x) <= 2 &&
                                 std::abs(screen.y - state.lastDownPoint.y) <= 2;
        // A quick second middle press still counts as a double click for the fields below, so a
        // third middle press is plain. Its message stays WM_MBUTTONDOWN.
        if (doubleClick && button != MouseButton::Middle)
            message = button == MouseButton::Left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
        state.lastWasDoubleClick = doubleClick;
        state.lastDownWindow = target;
        state.lastDownMessage = downMessage;
        state.lastDownTime = now;
        state.lastDownPoint = screen;
    }
    // Button messages are never coalesced, so every press and every release arrives.
    PostInput(target, message, KeyFlags(), MAKELPARAM(client.x, client.y), false);
}

// Keys above 255 are ignored entirely. The key table is updated even when no window has focus, so
// GetKeyState stays correct.
void platform::InjectKey(UINT virtualKey, bool down, UINT scanCode, bool extended) {
    if (virtualKey > 255)
        return;
    bool wasDown = false;
    HWND focus = nullptr;
    {
        std::lock_guard lock(TableMutex());
        wasDown = State().keys[virtualKey];
        State().keys[virtualKey] = down;
        focus = Find(State().focus) != nullptr ? State().focus : nullptr;
    }
    if (focus == nullptr)
        return;
    // The lParam holds a repeat count of 1 in bits 0 to 15, the scan code in bits 16 to 23, the
    // extended flag in bit 24, the previous state in bit 30 and the transition in bit 31. For
    // example, a repeated press with scan code 0x1E gives 0x401E0001. A release always sets bits
    // 30 and 31.
    LPARAM flags = 1 | LPARAM(scanCode & 0xFF) << 16; // repeat count and scan code
    if (extended)
        flags |= LPARAM(1) << 24;
    if (wasDown)
        flags |= LPARAM(1) << 30;
    if (!down)
        flags |= LPARAM(1) << 31 | LPARAM(1) << 30;
    PostInput(focus, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, flags, false);
}

namespace {

// Only ids in the list below give a cursor; any other id gives nullptr. Each id maps to one
// object, made on the first request, so repeated loads return the same handle. The caller must
// hold CursorMutex(), as LoadCursorA does.
HCURSOR StockCursor(int id) {
    static platform::detail::NeverDestroyed<std::map<int, std::unique_ptr<CursorObject>>> stockCursors;
    auto& stock = *stockCursors;
    constexpr int known[] = {32512, 32513, 32514, 32515, 32642, 32643, 32644, 32645, 32646, 32648, 32649};
    if (std::find(std::begin(known), std::end(known), id) == std::end(known))
        return nullptr;
    std::unique_ptr<CursorObject>& cursor = stock[id];
    if (cursor == nullptr) {
        cursor = std::make_unique<CursorObject>();
        cursor->info.stockId = id;
    }
    return cursor.get();
}

// Tries RT_CURSOR first, then RT_GROUP_CURSOR. String names are keyed case-insensitively, and
// integer ids are keyed as "#" followed by the number, so "Hand" and "HAND" from one module give
// the same handle.
HCURSOR ResourceCursor(HMODULE module, LPCSTR name) {
    HRSRC resource = FindResourceA(module, name, RT_CURSOR);
    if (resource == nullptr)
        resource = FindResourceA(module, name, RT_GROUP_CURSOR);
    if (resource == nullptr)
        return nullptr;
    // One handle per module and name, as long as the process lives.
    static platform::detail::NeverDestroyed<
        std::map<std::pair<HMODULE, std::string>, std::unique_ptr<CursorObject>>>
        cursors;
    auto& cache = *cursors;
    std::string key =
        IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : name;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::unique_ptr<CursorObject>& cursor = cache[{module, key}];
    if (cursor == nullptr) {
        cursor = std::make_unique<CursorObject>();
        cursor->info.module = module;
        cursor->info.resourceId = IS_INTRESOURCE(name) ? int(reinterpret_cast<std::uintptr_t>(name)) : 0;
        // The hotspot is read from the first four bytes of the resource as two little-endian
        // 16-bit values. For example, bytes 05 00 0A 00 give (5, 10). This is computed only when
        // the object is first made. A resource shorter than 4 bytes leaves the hotspot as
        // CursorInfo initializes it.
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
        if (bytes != nullptr && SizeofResource(module, resource) >= 4)
            cursor->info.hotspot = {LONG(bytes[0] | (bytes[1] << 8)), LONG(bytes[2] | (bytes[3] << 8))};
    }
    return cursor.get();
}

} // namespace

// A null instance means a stock cursor looked up by integer id. A string name with a null instance
// gives nullptr. CursorMutex() guards both caches.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr)
        return nullptr;
    std::lock_guard lock(CursorMutex());
    if (instance == nullptr)
        return IS_INTRESOURCE(name) ? StockCursor(int(reinterpret_cast<std::uintptr_t>(name))) : nullptr;
    return ResourceCursor(instance, name);
}

// Only records the handle and returns the previous one; nothing is drawn here.
HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard lock(CursorMutex());
    return std::exchange(State().cursor, cursor);
}

HCURSOR GetCursor() {
    std::lock_guard lock(CursorMutex());
    return State().cursor;
}

// Frees nothing. Loaded handles stay valid for the life of the process because the caches own
// them.
BOOL DestroyCursor(HCURSOR cursor) {
    return cursor != nullptr ? TRUE : FALSE;
}

// Copies the whole info record as it was filled in at load time. The call takes no lock.
bool platform::GetCursorInfo(HCURSOR cursor, CursorInfo& info) {
    if (cursor == nullptr)
        return false;
    info = cursor->info;
    return true;
}
