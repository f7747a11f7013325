// Painting windows: update regions, WM_PAINT with BeginPaint/EndPaint, window and screen DCs over the
// top-level windows' pixels, default message handling and window screenshots.
#include <algorithm>

#include "../gdi/capture.h"
#include "../gdi/device_context.h"
#include "../never_destroyed.h"
#include "window_state.h"

namespace platform::window {

namespace {

// Guards Listener(). Both are function-local statics, so they are built on first use.
std::mutex& ListenerMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// Holds the single update listener. SetWindowUpdateListener replaces it and NotifyUpdated calls
// it. It stays empty, and nothing is called, until one is set.
std::function<void(HWND)>& Listener() {
    static platform::detail::NeverDestroyed<std::function<void(HWND)>> listener;
    return *listener;
}

// Draws into a window: its client area or, for window DCs, the whole window.
class WindowTarget final : public gdi::DrawTarget {
  public:
    // When whole is true, the drawing area is RectInTopLevel, frame included. Otherwise it is
    // ClientInTopLevel.
    WindowTarget(HWND window, bool whole) : window_(window), whole_(whole) {}

    // Maps the window onto its top-level window's pixel buffer. origin is the drawing area's
    // corner in that buffer, and visible is that area clipped to the buffer. It returns false when
    // the window is unknown or its top level has no pixels. Example: area {10,30,210,130} in a
    // 100x100 buffer gives origin (10,30) and visible {10,30,100,100}.
    bool Resolve(gdi::PixelBuffer*& pixels, POINT& origin, gdi::RectList& visible) override {
        std::lock_guard lock(TableMutex());
        if (Find(window_) == nullptr)
            return false;
        const HWND top = TopLevelOf(window_);
        if (top == nullptr || !top->pixels)
            return false;
        pixels = top->pixels.get();
        const RECT area = whole_ ? RectInTopLevel(window_) : ClientInTopLevel(window_);
        origin = {area.left, area.top};
        RECT bounded{0, 0, pixels->Width(), pixels->Height()};
        IntersectRect(&bounded, &bounded, &area);
        visible = gdi::RectsFromRect(bounded);
        // Each ancestor's client area clips in turn, so a child drawing past its parent's client
        // area lands nowhere. The loop starts at the parent, so a window DC keeps the window's own
        // frame.
        for (HWND w = window_->parent; w != nullptr; w = w->parent)
            visible = gdi::CombineRects(visible, gdi::RectsFromRect(ClientInTopLevel(w)), RGN_AND);
        // The window region is stored relative to the top-level window's corner. RectInTopLevel
        // puts that corner at (0,0) of the buffer, so the region applies without an offset.
        if (top->hasRegion)
            visible = gdi::CombineRects(visible, top->region, RGN_AND);
        // Only client DCs honour WS_CLIPCHILDREN. Each visible child's whole rectangle, frame
        // included, is cut out.
        if (!whole_ && (window_->style & WS_CLIPCHILDREN))
            for (HWND child : window_->children)
                if (child->visible)
                    visible = gdi::CombineRects(visible, gdi::RectsFromRect(RectInTopLevel(child)), RGN_DIFF);
        return true;
    }
    // Returns the shared geometry counter. BumpGeometry raises it whenever windows move, resize,
    // show, hide, restack, change style or change region.
    std::uint64_t Version() const override { return GeometryVersion(); }
    HWND Window() const override { return window_; }

  private:
    HWND window_;
    bool whole_;
};

// Each call makes a new DC, which the caller gives back through ReleaseDC.
HDC NewWindowDC(HWND window, bool whole) {
    return CreateWindowTargetDC(window, whole);
}

// The DC a client-area drawing gets: the window's own DC for CS_OWNDC classes.
HDC ClientDC(HWND window, bool& own) {
    own = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return nullptr;
        if (window->windowClass && (window->windowClass->info.style & CS_OWNDC)) {
            own = true;
            if (window->ownDC == nullptr)
                window->ownDC = NewWindowDC(window, false);
            return window->ownDC;
        }
    }
    // Other classes get a fresh DC each time, made after the table lock is released.
    return NewWindowDC(window, false);
}

} // namespace

// The DC takes ownership of the WindowTarget.
HDC CreateWindowTargetDC(HWND window, bool whole) {
    return gdi::CreateTargetDC(std::make_unique<WindowTarget>(window, whole));
}

// Copies the listener under its mutex and calls the copy unlocked. A listener may then call
// SetWindowUpdateListener without deadlock, and a replacement made during the call does not
// destroy the function that is running.
void NotifyUpdated(HWND window) {
    std::function<void(HWND)> listener;
    {
        std::lock_guard lock(ListenerMutex());
        listener = Listener();
    }
    if (listener)
        listener(window);
}

} // namespace platform::window

using namespace platform::window;

void platform::SetWindowUpdateListener(std::function<void(HWND)> listener) {
    std::lock_guard lock(ListenerMutex());
    Listener() = std::move(listener);
}

// A null window invalidates the whole client area of every window in AllWindows. Otherwise rect is
// in client coordinates and is clipped to the client size. The result is merged into one update
// box, and the erase request sticks until BeginPaint or ValidateRect clears it. Example: an update
// of {0,0,10,10} plus {20,20,30,30} becomes {0,0,30,30}. The desktop cannot be invalidated.
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
    if (window == nullptr) {
        for (HWND w : AllWindows())
            InvalidateRect(w, nullptr, erase);
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr || window->desktop)
            return FALSE;
        const RECT client = ClientInTopLevel(window);
        RECT area{0, 0, client.right - client.left, client.bottom - client.top};
        // A rectangle wholly outside the client area changes nothing, but the call still succeeds.
        if (rect != nullptr && !IntersectRect(&area, &area, rect))
            return TRUE;
        if (IsRectEmpty(&area))
            return TRUE;
        if (window->hasUpdate)
            UnionRect(&window->update, &window->update, &area);
        else
            window->update = area;
        window->hasUpdate = true;
        window->erase = window->erase || erase;
        queue = window->queue;
    }
    // Wakes the thread that owns the window, after the table lock is released, so that it can
    // paint.
    queue->Notify();
    return TRUE;
}

BOOL ValidateRect(HWND window, LPCRECT rect) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return FALSE;
    // The update region is kept as a box: only a rectangle covering all of it validates.
    RECT covered;
    // Example: with an update of {5,5,20,20}, rect {0,0,50,50} unions to itself, so everything is
    // validated. Rect {0,0,10,10} unions to {0,0,20,20}, so the update stays whole.
    if (rect == nullptr || (UnionRect(&covered, rect, &window->update) && EqualRect(&covered, rect))) {
        window->hasUpdate = false;
        window->erase = false;
        window->update = {0, 0, 0, 0};
    }
    return TRUE;
}

// The erase argument is ignored. The function returns TRUE only while an update box is pending,
// and otherwise reports an empty rectangle.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = window->hasUpdate ? window->update : RECT{0, 0, 0, 0};
    return window->hasUpdate ? TRUE : FALSE;
}

// Sends WM_PAINT synchronously, and only when an update is pending. The flag is read under the
// lock, but the procedure is called without it.
BOOL UpdateWindow(HWND window) {
    bool needed = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return FALSE;
        needed = window->hasUpdate;
    }
    if (needed)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

// Takes and clears the update box and the erase flag in one locked step, so an invalidation made
// during painting starts a new update. The client DC is clipped to the box. If erasing was asked
// for and the box is not empty, WM_ERASEBKGND is sent with that DC. fErase stays TRUE when erasing
// was asked for and no handler returned nonzero, including when the box was empty and no message
// went out.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (paint == nullptr)
        return nullptr;
    RECT update{0, 0, 0, 0};
    bool erase = false;
    {
        std::lock_guard lock(TableMutex());
        if (Find(window) == nullptr)
            return nullptr;
        if (window->hasUpdate)
            update = window->update;
        erase = window->erase;
        window->hasUpdate = false;
        window->erase = false;
        window->update = {0, 0, 0, 0};
    }
    bool own = false;
    HDC dc = ClientDC(window, own);
    DeviceContext* context = platform::gdi::LookupDC(dc);
    if (context == nullptr)
        return nullptr;
    context->hasPaintClip = true;
    context->paintClip = update;
    context->Invalidate();
    bool erased = false;
    if (erase && !IsRectEmpty(&update))
        erased = SendMessageA(window, WM_ERASEBKGND, WPARAM(dc), 0) != 0;
    *paint = {};
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = erase && !erased ? TRUE : FALSE;
    return dc;
}

// Drops the paint clip before releasing. A CS_OWNDC DC survives ReleaseDC, so later GetDC drawing
// on it would otherwise stay clipped to the old box.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr)
        return FALSE;
    if (DeviceContext* context = platform::gdi::LookupDC(paint->hdc)) {
        context->hasPaintClip = false;
        context->Invalidate();
    }
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

// GetDC(nullptr) gives a whole-window DC on the desktop, which draws into the screen's pixels.
HDC GetDC(HWND window) {
    if (window == nullptr)
        return NewWindowDC(DesktopWindow(), true);
    bool own = false;
    return ClientDC(window, own);
}

// Returns a DC covering the whole window, frame included. A null window means the desktop.
HDC GetWindowDC(HWND window) {
    if (window == nullptr)
        window = DesktopWindow();
    if (!IsWindow(window) && window != DesktopWindow())
        return nullptr;
    return NewWindowDC(window, true);
}

// A window's own CS_OWNDC DC is kept. Any other DC is destroyed, and 0 is returned if the handle
// is not a known DC. Each successful release with a window notifies the update listener, which
// marks the point where drawing finished.
int ReleaseDC(HWND window, HDC dc) {
    bool own = false;
    {
        std::lock_guard lock(TableMutex());
        own = Find(window) != nullptr && window->ownDC == dc;
    }
    if (!own) {
        if (platform::gdi::LookupDC(dc) == nullptr)
            return 0;
        platform::gdi::DestroyTargetDC(dc);
    }
    if (window != nullptr)
        NotifyUpdated(window);
    return 1;
}

// WM_NCCREATE returns TRUE because CreateWindowExA treats 0 as failure. WM_PAINT goes through
// BeginPaint so the update box is cleared; otherwise UpdateWindow would keep finding it pending.
// WM_CLOSE destroys the window. Every other message returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint) != nullptr)
            EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = nullptr;
        RECT client{};
        {
            std::lock_guard lock(TableMutex());
            if (Find(window) == nullptr || !window->windowClass)
                return 0;
            brush = window->windowClass->info.hbrBackground;
        }
        if (brush == nullptr)
            return 0;
        const auto value = reinterpret_cast<std::uintptr_t>(brush);
        // A background value up to 32 is read as a system colour index plus one, as in the
        // COLOR_MENU + 1 that track_popup registers. Example: COLOR_MENU + 1 maps to
        // GetSysColorBrush(COLOR_MENU).
        if (value <= 32)
            brush = GetSysColorBrush(int(value) - 1);
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

// Copies the client area or the whole window out of its top-level window's buffer while holding
// the table lock. Children draw into that same buffer, so the image shows whatever overlaps the
// area. It returns false for an unknown window or when there are no pixels.
bool platform::CaptureWindow(HWND window, Image& image, bool clientOnly) {
    std::lock_guard lock(TableMutex());
    if (Find(window) == nullptr)
        return false;
    const HWND top = TopLevelOf(window);
    if (top == nullptr || !top->pixels)
        return false;
    const RECT area = clientOnly ? ClientInTopLevel(window) : RectInTopLevel(window);
    platform::gdi::CaptureBuffer(*top->pixels, area, image);
    return true;
}
