// Window classes and windows: creation and destruction, placement, visibility, z-order, text, regions.
// Window procedures are always called with the table mutex released.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <unordered_set>
#include <utility>

#include "../gdi/device_context.h"
#include "../never_destroyed.h"
#include "window_state.h"

namespace platform::window {

namespace {

// HWND values are WindowObject pointers. live lets Find check a handle by lookup instead of
// dereferencing it. zOrder lists top-level windows front first. The desktop is kept apart from
// live, all and zOrder.
struct Table {
    std::unordered_set<const WindowObject*> live;
    std::vector<HWND> all; // creation order
    std::vector<HWND> zOrder;
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by lower-case name
    // Atoms are handed out from 0xC000 upward, one per successful registration, and are never
    // reused.
    ATOM nextAtom = 0xC000;
    WindowObject* desktop = nullptr;
};

Table& TheTable() {
    static platform::detail::NeverDestroyed<Table> table;
    return *table;
}

// Starts at 1. It is atomic, so GeometryVersion reads it without the table lock.
std::atomic<std::uint64_t> geometryVersion{1};

struct CreationHook {
    platform::WindowCreationHook hook = nullptr;
    void* context = nullptr;
};
// A hook applies only to the next CreateWindowExA on the same thread. That call consumes it even
// if creation then fails.
thread_local CreationHook nextCreation;

// A null pointer gives an empty string. The cast to unsigned char keeps std::tolower defined for
// bytes above 127.
std::string Lower(LPCSTR text) {
    std::string result;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        result += char(std::tolower(static_cast<unsigned char>(*p)));
    return result;
}

LONG Width(const RECT& r) {
    return r.right - r.left;
}
LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// The display-format pixels of a top-level window, keeping what fits of the old picture.
void ResizePixels(WindowObject& window) {
    // Negative sizes clamp to 0. With a 16-bit display the buffer uses RGB565, and otherwise
    // 32-bit XRGB.
    const int width = std::max<LONG>(0, Width(window.rect)), height = std::max<LONG>(0, Height(window.rect));
    auto fresh = std::make_shared<gdi::PixelBuffer>();
    const bool sixteen = platform::GetDisplayBitsPerPixel() == 16;
    fresh->Allocate(width, height, sixteen ? 16 : 32,
                    sixteen ? gdi::PixelLayout::Rgb565 : gdi::PixelLayout::Xrgb32, 4, false);
    // Copies the overlapping top-left part only when the depth is unchanged; otherwise the picture
    // starts fresh. Example: 100x50 at 32 bits resized to 80x60 copies 50 rows of 320 bytes.
    if (window.pixels && window.pixels->BitsPerPixel() == fresh->BitsPerPixel()) {
        const int rows = std::min(window.pixels->Height(), height);
        const int bytes = std::min(window.pixels->Width(), width) * fresh->BitsPerPixel() / 8;
        for (int y = 0; y < rows; ++y)
            std::memcpy(fresh->Row(y), window.pixels->Row(y), std::size_t(bytes));
    }
    window.pixels = std::move(fresh);
}

bool IsTopmost(HWND window) {
    return (window->exStyle & WS_EX_TOPMOST) != 0;
}

// Moves a top-level window to the front of its group (topmost windows stay in front), then its owned windows
// in front of it.
void RaiseTopLevel(HWND window) {
    std::vector<HWND>& order = TheTable().zOrder;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    auto position = order.begin();
    if (!IsTopmost(window))
        while (position != order.end() && IsTopmost(*position))
            ++position;
    order.insert(position, window);
    std::vector<HWND> owned;
    for (HWND other : order)
        if (other->owner == window)
            owned.push_back(other);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        RaiseTopLevel(*it);
}

// A top-level window takes the top-level window of owner as its owner (the caller holds the table lock),
// unless that is the window itself, one it owns, directly or not, or one being destroyed (which would leave
// the window behind with an owner that is gone).
void SetOwner(HWND window, HWND owner) {
    const HWND top =
        owner != nullptr && Find(owner) != nullptr && !owner->desktop ? TopLevelOf(owner) : nullptr;
    if (top != nullptr && top->destroying)
        return;
    // Walks up the owner chain from the proposed owner. Finding window there means the change
    // would create an ownership cycle, so it is refused.
    for (HWND above = top; above != nullptr; above = above->owner)
        if (above == window)
            return;
    window->owner = top;
}

// Removes the window from every list. Children and owned windows are already destroyed by the time
// Destroy calls this, with the table lock held.
void Unlink(HWND window) {
    Table& table = TheTable();
    table.live.erase(window);
    table.all.erase(std::remove(table.all.begin(), table.all.end(), window), table.all.end());
    table.zOrder.erase(std::remove(table.zOrder.begin(), table.zOrder.end(), window), table.zOrder.end());
    if (window->parent != nullptr) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
}

// Every window procedure call in this file goes through here.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

// Reads geometry under the lock and sends without it. WM_SIZE carries the client size. WM_MOVE
// carries the client corner: screen coordinates for a top-level window, and parent-client
// coordinates plus the child's own frame inset for a child.
void SendSizeAndMove(HWND window, bool size, bool move) {
    RECT client{}, rect{};
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return;
        client = ClientInTopLevel(window);
        rect = window->rect;
    }
    if (size)
        Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(client), Height(client)));
    if (move) {
        const RECT insets = FrameInsets(window->style, window->exStyle);
        Send(window, WM_MOVE, 0, MAKELPARAM(rect.left + insets.left, rect.top + insets.top));
    }
}

// Setting destroying first makes IsWindow false and turns repeat calls into no-ops. Owned windows
// go first, then WM_DESTROY, then children, using a copied list because each child's destruction
// edits children, then WM_NCDESTROY. Find still accepts the window during both messages, and only
// afterwards is it unlinked, its own DC destroyed and the object deleted.
void Destroy(HWND window) {
    std::vector<HWND> owned, children;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->destroying)
            return;
        window->destroying = true;
        for (HWND other : TheTable().all)
            if (other->owner == window)
                owned.push_back(other);
    }
    for (HWND other : owned)
        Destroy(other);
    ReleaseInputFor(window);
    Send(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(TableMutex());
        children = window->children;
    }
    for (HWND child : children)
        Destroy(child);
    Send(window, WM_NCDESTROY, 0, 0);
    HDC ownDC = nullptr;
    {
        std::lock_guard lock(TableMutex());
        Unlink(window);
        ownDC = window->ownDC;
        BumpGeometry();
    }
    RemoveWindowFromQueues(window);
    if (ownDC != nullptr)
        gdi::DestroyTargetDC(ownDC);
    delete window;
}

} // namespace

// Recursive, so a thread already holding the lock can lock it again.
std::recursive_mutex& TableMutex() {
    static platform::detail::NeverDestroyed<std::recursive_mutex> mutex;
    return *mutex;
}

// A stale handle is rejected by set lookup without being dereferenced. Windows being destroyed are
// still found; IsWindow rejects them as well. The caller holds the table lock.
WindowObject* Find(HWND window) {
    if (window == nullptr)
        return nullptr;
    Table& table = TheTable();
    if (window == table.desktop)
        return window;
    return table.live.count(window) ? window : nullptr;
}

// A style with both WS_POPUP and WS_CHILD counts as top-level.
bool IsTopLevel(const WindowObject& window) {
    return window.desktop || (window.style & WS_POPUP) != 0 || (window.style & WS_CHILD) == 0;
}

// A thick frame is 4 pixels. WS_BORDER or WS_DLGFRAME give 1, except a popup with WS_DLGFRAME
// only, which gets none. A full caption adds 18 at the top. The extended style is ignored.
// Example: WS_OVERLAPPEDWINDOW gives {4,22,4,4}.
RECT FrameInsets(DWORD style, DWORD) {
    const bool popup = (style & WS_POPUP) != 0;
    LONG border = 0;
    if (style & WS_THICKFRAME)
        border = 4;
    else if (style & (WS_BORDER | WS_DLGFRAME))
        border = popup && (style & WS_CAPTION) != WS_CAPTION && (style & WS_BORDER) == 0 ? 0 : 1;
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    return {border, border + caption, border, border};
}

HWND TopLevelOf(HWND window) {
    while (window != nullptr && !IsTopLevel(*window))
        window = window->parent;
    return window;
}

// A top-level window is its own buffer origin. A child's rect is relative to its parent's client
// area, so client offsets add up through each parent. Example: with parent insets {4,22,4,4},
// child {10,10,60,40} becomes {14,32,64,62}.
RECT RectInTopLevel(HWND window) {
    if (IsTopLevel(*window))
        return {0, 0, Width(window->rect), Height(window->rect)};
    RECT parentClient = ClientInTopLevel(window->parent);
    RECT rect = window->rect;
    OffsetRect(&rect, parentClient.left, parentClient.top);
    return rect;
}

RECT ClientInTopLevel(HWND window) {
    RECT rect = RectInTopLevel(window);
    const RECT insets = FrameInsets(window->style, window->exStyle);
    rect.left += insets.left;
    rect.top += insets.top;
    // Insets larger than the window cannot make the client area negative; it shrinks to zero width
    // or height.
    rect.right = std::max(rect.left, rect.right - insets.right);
    rect.bottom = std::max(rect.top, rect.bottom - insets.bottom);
    return rect;
}

// A top-level window's rect is already in screen coordinates.
RECT ScreenRect(HWND window) {
    if (IsTopLevel(*window))
        return window->rect;
    const HWND top = TopLevelOf(window);
    RECT rect = RectInTopLevel(window);
    OffsetRect(&rect, top->rect.left, top->rect.top);
    return rect;
}

std::vector<HWND>& ZOrder() {
    return TheTable().zOrder;
}

// Created on first call as a visible 1024x768 popup. Because it is not in zOrder or all,
// TopLevelWindows, AllWindows and WindowFromPoint never return it.
HWND DesktopWindow() {
    std::lock_guard lock(TableMutex());
    Table& table = TheTable();
    if (table.desktop == nullptr) {
        table.desktop = new WindowObject;
        table.desktop->desktop = true;
        table.desktop->visible = true;
        table.desktop->rect = {0, 0, 1024, 768};
        table.desktop->style = WS_POPUP;
        ResizePixels(*table.desktop);
    }
    // The screen follows the display format.
    if (table.desktop->pixels->BitsPerPixel() != platform::GetDisplayBitsPerPixel()) {
        table.desktop->pixels.reset();
        // After reset, ResizePixels has nothing to copy, so the screen starts blank in the new
        // format.
        ResizePixels(*table.desktop);
        BumpGeometry();
    }
    return table.desktop;
}

void BumpGeometry() {
    ++geometryVersion;
}
std::uint64_t GeometryVersion() {
    return geometryVersion.load();
}

// Returns a copy so callers can iterate without the lock while windows come and go.
std::vector<HWND> AllWindows() {
    std::lock_guard lock(TableMutex());
    return TheTable().all;
}

} // namespace platform::window

using namespace platform::window;

// The hook runs with the new window after it is in the table and before WM_NCCREATE.
void platform::HookNextWindowCreation(WindowCreationHook hook, void* context) {
    nextCreation = {hook, context};
}

void platform::SetDesktopSize(int width, int height) {
    const HWND desktop = DesktopWindow();
    std::lock_guard lock(TableMutex());
    // Sizes below 1 clamp to 1. ResizePixels keeps whatever part of the old screen still fits.
    desktop->rect = {0, 0, std::max(1, width), std::max(1, height)};
    ResizePixels(*desktop);
    BumpGeometry();
}

// Front-to-back copy of the top-level windows. The desktop is not included.
std::vector<HWND> platform::TopLevelWindows() {
    std::lock_guard lock(TableMutex());
    return TheTable().zOrder;
}

// Names are case-insensitive, and a name already registered returns 0. The name and any string
// menu name are copied into the entry so the stored pointers outlive the caller's strings.
// Integer-resource menu names are kept as they are.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
        return 0;
    std::lock_guard lock(TableMutex());
    Table& table = TheTable();
    const std::string key = Lower(windowClass->lpszClassName);
    if (key.empty() || table.classes.count(key))
        return 0;
    auto entry = std::make_shared<WindowClass>();
    entry->info = *windowClass;
    entry->name = windowClass->lpszClassName;
    if (windowClass->lpszMenuName != nullptr && !IS_INTRESOURCE(windowClass->lpszMenuName))
        entry->menuName = windowClass->lpszMenuName;
    entry->info.lpszClassName = entry->name.c_str();
    entry->info.lpszMenuName = entry->menuName.empty() ? windowClass->lpszMenuName : entry->menuName.c_str();
    table.classes[key] = entry;
    return table.nextAtom++;
}

// Refused while any window still uses the class.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
    std::lock_guard lock(TableMutex());
    Table& table = TheTable();
    const std::string key = Lower(name);
    auto found = table.classes.find(key);
    if (found == table.classes.end())
        return FALSE;
    for (HWND window : table.all)
        if (window->windowClass == found->second)
            return FALSE;
    table.classes.erase(found);
    return TRUE;
}

// Class atoms, which are integer resources, are refused; only string names are looked up. The
// returned name pointers point into the table's entry.
BOOL GetClassInfoA(HINSTANCE, LPCSTR name, WNDCLASSA* windowClass) {
    if (name == nullptr || IS_INTRESOURCE(name))
        return FALSE;
    std::lock_guard lock(TableMutex());
    auto found = TheTable().classes.find(Lower(name));
    if (found == TheTable().classes.end())
        return FALSE;
    if (windowClass != nullptr)
        *windowClass = found->second->info;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    // Consumes this thread's creation hook before any check.
    const CreationHook hook = std::exchange(nextCreation, CreationHook{});
    auto* window = new WindowObject;
    {
        std::lock_guard lock(TableMutex());
        Table& table = TheTable();
        auto found = className != nullptr && !IS_INTRESOURCE(className) ? table.classes.find(Lower(className))
                                                                        : table.classes.end();
        const bool topLevel = (style & WS_POPUP) != 0 || (style & WS_CHILD) == 0;
        // Requires a registered string class. A child needs a live parent, and any non-null parent
        // must be known.
        if (found == table.classes.end() || (!topLevel && Find(parent) == nullptr) ||
            (parent != nullptr && Find(parent) == nullptr)) {
            delete window;
            return nullptr;
        }
        // CW_USEDEFAULT in x sets x and y to 0. In width it sets 640x480.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = 640;
            height = 480;
        }
        window->windowClass = found->second;
        window->procedure = found->second->info.lpfnWndProc;
        // WS_VISIBLE is stripped, so the window starts hidden and is shown only at the end, after
        // WM_CREATE and the size and move messages.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
        window->text = windowName != nullptr ? windowName : "";
        window->instance = instance;
        // The window belongs to the creating thread's queue, which InvalidateRect wakes.
        window->queue = CurrentQueue();
        window->enabled = (style & WS_DISABLED) == 0;
        if (topLevel) {
            // The owner is the parent's top-level window, unless the parent is the desktop.
            window->owner = parent != nullptr && !Find(parent)->desktop ? TopLevelOf(parent) : nullptr;
            ResizePixels(*window);
            table.zOrder.insert(table.zOrder.begin(), window);
            RaiseTopLevel(window);
        } else {
            window->parent = parent;
            window->id = reinterpret_cast<LONG_PTR>(menu);
            // A new child goes to the front of its siblings.
            parent->children.insert(parent->children.begin(), window);
        }
        table.live.insert(window);
        table.all.push_back(window);
        // The whole client area starts as the update, with erase requested.
        window->hasUpdate = true;
        window->erase = true;
        window->update = {0, 0, 0, 0};
        const RECT client = ClientInTopLevel(window);
        window->update = {0, 0, client.right - client.left, client.bottom - client.top};
        BumpGeometry();
    }
    if (hook.hook != nullptr)
        hook.hook(window, hook.context);
    // Fields in CREATESTRUCTA order: create parameter, instance, menu, parent, cy, cx, y, x,
    // style, name, class, extended style. Values are taken after the CW_USEDEFAULT substitution.
    CREATESTRUCTA create{parameter, instance, menu,        parent,     height,    width,
                         y,         x,        LONG(style), windowName, className, exStyle};
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 cancels creation. Each later step rechecks
    // IsWindow because a handler may have destroyed the window.
    if (Send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0 ||
        Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!IsWindow(window))
        return nullptr;
    SendSizeAndMove(window, true, true);
    if ((style & WS_VISIBLE) && IsWindow(window))
        ShowWindow(window, SW_SHOW);
    return IsWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->desktop)
            return FALSE;
    }
    // Only the owning thread can destroy a window, and the desktop is refused.
    if (!IsOwnThread(window))
        return FALSE;
    Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    std::lock_guard lock(TableMutex());
    return Find(window) != nullptr && !window->destroying ? TRUE : FALSE;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        // The stored style keeps WS_VISIBLE and WS_DISABLED cleared, so they are rebuilt here from
        // the visible and enabled flags.
        return LONG_PTR(window->style | (window->visible ? WS_VISIBLE : 0) |
                        (window->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
        return LONG_PTR(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent : window->owner);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        previous = std::exchange(window->id, value);
        break;
    case GWL_STYLE:
        previous = LONG_PTR(window->style);
        // Visibility and enabling change only through ShowWindow and EnableWindow. Style changes
        // bump geometry because frame insets depend on style; extended styles do not affect
        // insets.
        window->style = DWORD(value) & ~(WS_VISIBLE | WS_DISABLED);
        BumpGeometry();
        break;
    case GWL_EXSTYLE:
        previous = LONG_PTR(window->exStyle);
        window->exStyle = DWORD(value);
        break;
    case GWLP_USERDATA:
        previous = std::exchange(window->userData, value);
        break;
    case GWLP_HWNDPARENT:
        // For a top-level window this sets the owner through SetOwner and returns the old one. For
        // a child nothing changes and 0 is returned.
        if (window->parent == nullptr) {
            previous = reinterpret_cast<LONG_PTR>(window->owner);
            SetOwner(window, reinterpret_cast<HWND>(value));
        }
        break;
    default:
        break;
    }
    return previous;
}

// Returns the previous visibility, and does nothing when the state already matches. Any command
// other than SW_HIDE shows the window. WM_SHOWWINDOW goes out before the state changes. Only
// SW_SHOW, SW_SHOWNORMAL and SW_RESTORE raise a top-level window, so SW_SHOWNA from SetWindowPos
// shows without raising.
BOOL ShowWindow(HWND window, int command) {
    const bool show = command != SW_HIDE;
    bool wasVisible = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->desktop)
            return FALSE;
        wasVisible = window->visible;
        if (wasVisible == show)
            return wasVisible ? TRUE : FALSE;
    }
    if (!show)
        ReleaseInputFor(window);
    Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    {
        std::lock_guard lock(TableMutex());
        // The handler may have destroyed the window.
        if (Find(window) == nullptr)
            return wasVisible;
        window->visible = show;
        const bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE;
        if (show && activate && IsTopLevel(*window))
            RaiseTopLevel(window);
        BumpGeometry();
    }
    if (show)
        InvalidateRect(window, nullptr, TRUE);
    NotifyUpdated(window);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return FALSE;
    // Every ancestor must be visible too. Owners are not considered.
    for (HWND w = window; w != nullptr; w = w->parent)
        if (!w->visible)
            return FALSE;
    return TRUE;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only on a change.
BOOL EnableWindow(HWND window, BOOL enable) {
    bool wasDisabled = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return FALSE;
        wasDisabled = !window->enabled;
        if (window->enabled == (enable != FALSE))
            return wasDisabled;
        window->enabled = enable != FALSE;
    }
    Send(window, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard lock(TableMutex());
    return Find(window) != nullptr && window->enabled;
}

// Top-level resizes reallocate the pixels. HWND_TOPMOST and HWND_NOTOPMOST set the flag and raise.
// HWND_BOTTOM moves to the back. Any other insertAfter, a window handle included, raises to the
// front. A child moves to the front or back of its siblings. WM_SIZE and WM_MOVE go out only for
// real changes, and SWP_NOACTIVATE is not consulted.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    bool sized = false, moved = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->desktop)
            return FALSE;
        RECT rect = window->rect;
        if (!(flags & SWP_NOMOVE))
            OffsetRect(&rect, x - rect.left, y - rect.top);
        if (!(flags & SWP_NOSIZE)) {
            rect.right = rect.left + std::max(0, width);
            rect.bottom = rect.top + std::max(0, height);
        }
        sized = Width(rect) != Width(window->rect) || Height(rect) != Height(window->rect);
        moved = rect.left != window->rect.left || rect.top != window->rect.top;
        window->rect = rect;
        if (sized && IsTopLevel(*window))
            ResizePixels(*window);
        if (!(flags & SWP_NOZORDER)) {
            if (IsTopLevel(*window)) {
                if (insertAfter == HWND_TOPMOST)
                    window->exStyle |= WS_EX_TOPMOST;
                if (insertAfter == HWND_NOTOPMOST)
                    window->exStyle &= ~WS_EX_TOPMOST;
                if (insertAfter == HWND_BOTTOM) {
                    auto& order = ZOrder();
                    order.erase(std::remove(order.begin(), order.end(), window), order.end());
                    order.push_back(window);
                } else {
                    RaiseTopLevel(window);
                }
            } else if (window->parent != nullptr) {
                auto& siblings = window->parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
                if (insertAfter == HWND_BOTTOM)
                    siblings.push_back(window);
                else
                    siblings.insert(siblings.begin(), window);
            }
        }
        BumpGeometry();
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    // A child's client area cannot be a WM_SIZE away from its size: report before anything repaints.
    SendSizeAndMove(window, sized, moved);
    if (sized && !(flags & SWP_NOREDRAW))
        InvalidateRect(window, nullptr, TRUE);
    NotifyUpdated(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // Passes SWP_NOZORDER, so the stacking order is never touched.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Raises the top-level ancestor with its owned windows. It does not reorder a child among its
// siblings.
BOOL BringWindowToTop(HWND window) {
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->desktop)
            return FALSE;
        const HWND top = TopLevelOf(window);
        RaiseTopLevel(top);
        BumpGeometry();
    }
    NotifyUpdated(window);
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr || rect == nullptr)
        return FALSE;
    *rect = ScreenRect(window);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr || rect == nullptr)
        return FALSE;
    const RECT client = ClientInTopLevel(window);
    *rect = {0, 0, Width(client), Height(client)};
    return TRUE;
}

namespace {

// Example: a top-level window at (100,50) with insets {4,22} has its client origin at (104,72).
POINT ClientOriginOnScreen(HWND window) {
    const HWND top = TopLevelOf(window);
    const RECT client = ClientInTopLevel(window);
    return {top->rect.left + client.left, top->rect.top + client.top};
}

} // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr || point == nullptr)
        return FALSE;
    const POINT origin = ClientOriginOnScreen(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Grows the rectangle by the same insets that ClientInTopLevel removes. The menu flag is ignored.
// Example: client {0,0,200,100} with WS_OVERLAPPEDWINDOW becomes {-4,-22,204,104}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (rect == nullptr)
        return FALSE;
    const RECT insets = FrameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Returns the parent for a child and the owner for a top-level window, which is null when unowned.
HWND GetParent(HWND window) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return nullptr;
    return window->parent != nullptr ? window->parent : window->owner;
}

// GW_CHILD is the front child. GW_HWNDNEXT is the next window behind, among siblings or in the
// top-level order. Any other relation returns null.
HWND GetWindow(HWND window, UINT relation) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return nullptr;
    switch (relation) {
    case GW_OWNER:
        return window->owner;
    case GW_CHILD:
        return window->children.empty() ? nullptr : window->children.front();
    case GW_HWNDNEXT: {
        const std::vector<HWND>& siblings = window->parent != nullptr ? window->parent->children : ZOrder();
        auto it = std::find(siblings.begin(), siblings.end(), window);
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    }
    default:
        return nullptr;
    }
}

HWND GetDesktopWindow() {
    return DesktopWindow();
}

namespace {

// The region is relative to the window's corner, so the screen point is offset first. A window
// without a region accepts its whole rect.
bool InRegion(HWND window, POINT screen) {
    if (!window->hasRegion)
        return true;
    return platform::gdi::RectsContain(window->region, screen.x - window->rect.left,
                                       screen.y - window->rect.top);
}

// The first visible child in front-to-back order that contains the point wins, recursing
// downwards. Child regions are not checked.
HWND DeepestChildAt(HWND window, POINT screen) {
    for (HWND child : window->children) {
        if (!child->visible)
            continue;
        const RECT rect = ScreenRect(child);
        if (PtInRect(&rect, screen))
            return DeepestChildAt(child, screen);
    }
    return window;
}

} // namespace

// Returns null when no top-level window covers the point, since the desktop is not in zOrder.
HWND WindowFromPoint(POINT point) {
    std::lock_guard lock(TableMutex());
    for (HWND window : ZOrder()) {
        if (!window->visible || window->destroying || !PtInRect(&window->rect, point) ||
            !InRegion(window, point))
            continue;
        return DeepestChildAt(window, point);
    }
    return nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return FALSE;
    // No message is sent, and nothing is repainted.
    window->text = text != nullptr ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr || buffer == nullptr || size <= 0)
        return 0;
    // Example: text "Hello" with size 4 copies "Hel" and returns 3.
    const std::size_t count = std::min<std::size_t>(window->text.size(), std::size_t(size - 1));
    std::memcpy(buffer, window->text.data(), count);
    buffer[count] = '\0';
    return int(count);
}

// On success the window takes a copy of the rectangles and the caller's region handle is deleted,
// so the caller must not use it afterwards. An unknown handle returns 0 without deleting. A null
// region clears the window's region.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return 0;
        if (region == nullptr) {
            window->hasRegion = false;
            window->region.clear();
        } else {
            platform::gdi::Region* r = platform::gdi::LookupObject<platform::gdi::Region>(region);
            if (r == nullptr)
                return 0;
            window->hasRegion = true;
            window->region = r->rects;
        }
        BumpGeometry();
    }
    if (region != nullptr)
        DeleteObject(region);
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    NotifyUpdated(window);
    return 1;
}

// Returns ERROR when the window has no region.
int GetWindowRgn(HWND window, HRGN region) {
    std::lock_guard lock(TableMutex());
    platform::gdi::Region* r = platform::gdi::LookupObject<platform::gdi::Region>(region);
    if (Find(window) == nullptr || r == nullptr || !window->hasRegion)
        return ERROR;
    r->rects = window->region;
    return platform::gdi::RegionType(r->rects);
}

// Screen sizes come from the desktop. The double-click area is 4 pixels, and any other index
// returns 0.
int GetSystemMetrics(int index) {
    const HWND desktop = DesktopWindow();
    std::lock_guard lock(TableMutex());
    switch (index) {
    case SM_CXSCREEN:
        return Width(desktop->rect);
    case SM_CYSCREEN:
        return Height(desktop->rect);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}
