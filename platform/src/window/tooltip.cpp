// The tool-tip pop-up: its window class, the rest timer, placement beside the pointer, and painting.
#include "platform/tooltip.h"

#include <algorithm>

namespace platform {

namespace {

// The window class that the ToolTip constructor registers once per process.
constexpr const char* kClassName = "PlatformToolTip";
// The single rest-timer id. Procedure kills the timer on its first WM_TIMER, so each rest shows
// the tip at most once.
constexpr UINT_PTR kRestTimer = 1;
constexpr int kPaddingX = 4, kPaddingY = 2; // between the frame and the text

// The stock font used both to measure in Show and to draw in Paint, so the box fits the text.
HFONT TipFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace

// If registration failed or owner is not a window, window_ stays null and the tip never appears.
// The object's address is stored in the window's user data for Procedure, so the object must stay
// at this address while the window exists.
ToolTip::ToolTip(HWND owner) : owner_(owner) {
    // Registered once per process; the procedure lives in this library, which outlives every tip.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &ToolTip::Procedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered || !IsWindow(owner))
        return;
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, 1, 1, owner,
                              nullptr, nullptr, nullptr);
    if (window_ != nullptr)
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Clears the user data before destroying, so messages sent during destruction go to DefWindowProcA
// rather than into this object.
ToolTip::~ToolTip() {
    if (window_ != nullptr) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

// Moving within the same control while the tip is shown only refreshes the text and leaves the tip
// where it is. Any other move hides the tip, records the control and position, and restarts the
// timer. The pointer must therefore stay still for kRestTime before the tip appears at rest_.
void ToolTip::PointerMoved(const void* control, const std::string& hint, POINT client) {
    if (control == nullptr || hint.empty()) {
        Cancel();
        return;
    }
    if (shown_ && control == control_) {
        HintChanged(control, hint);
        return;
    }
    Hide();
    control_ = control;
    text_ = hint;
    rest_ = client;
    if (window_ != nullptr)
        SetTimer(window_, kRestTimer, kRestTime, nullptr); // starts the rest time again
}

void ToolTip::HintChanged(const void* control, const std::string& hint) {
    // Hints from controls other than the current one are ignored. An emptied hint cancels the tip,
    // and a shown tip is redrawn and resized at the same pointer spot.
    if (control == nullptr || control != control_ || hint == text_)
        return;
    if (hint.empty()) {
        Cancel();
        return;
    }
    text_ = hint;
    if (shown_)
        Show();
}

void ToolTip::Cancel() {
    if (window_ != nullptr)
        KillTimer(window_, kRestTimer);
    Hide();
    control_ = nullptr;
    text_.clear();
}

void ToolTip::Show() {
    if (window_ == nullptr)
        return;
    SIZE text{0, 0};
    const HDC dc = GetDC(window_);
    const HGDIOBJ previous = SelectObject(dc, TipFont());
    GetTextExtentPoint32A(dc, text_.c_str(), static_cast<int>(text_.size()), &text);
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    // Adds the padding on both sides plus a one-pixel frame on each side. Example: text of 50x13
    // gives a box of 60x19.
    const int width = text.cx + 2 * kPaddingX + 2, height = text.cy + 2 * kPaddingY + 2;
    // Below the pointer, or above it where the screen ends; never off the screen's sides.
    POINT pointer = rest_;
    ClientToScreen(owner_, &pointer);
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // Keeps the box inside the screen's left and right edges. Example: with the screen's right
    // edge at 1024, width 60 and pointer x 1000, x becomes 964.
    const int x = std::max<int>(screen.left, std::min<int>(pointer.x, screen.right - width));
    int y = pointer.y + kBelowPointer;
    if (y + height > screen.bottom)
        y = std::max<int>(screen.top, pointer.y - height - 2);
    SetWindowPos(window_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Repaints even when the size is unchanged, because the text may be different.
    InvalidateRect(window_, nullptr, TRUE);
    shown_ = true;
}

void ToolTip::Hide() {
    if (shown_ && window_ != nullptr)
        ShowWindow(window_, SW_HIDE);
    shown_ = false;
}

void ToolTip::Paint(HDC dc) const {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
    const HGDIOBJ previous = SelectObject(dc, TipFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    TextOutA(dc, 1 + kPaddingX, 1 + kPaddingY, text_.c_str(), static_cast<int>(text_.size()));
    SelectObject(dc, previous);
}

// Finds its ToolTip through the window's user data. Until that is set, and after the destructor
// clears it, every message goes to DefWindowProcA.
LRESULT ToolTip::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* tip = reinterpret_cast<ToolTip*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (tip == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        KillTimer(window, kRestTimer);
        if (tip->control_ != nullptr)
            tip->Show();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(window, &paint)) {
            tip->Paint(dc);
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so a separate erase would only cause flicker.
        return 1;
    case WM_MOUSEMOVE: // the pointer came onto the tip itself: it makes way
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        tip->Cancel();
        return 0;
    // Destroy takes owned windows down with their owner. Clearing window_ stops the destructor
    // from destroying the window a second time.
    case WM_NCDESTROY: // went with its owner
        tip->window_ = nullptr;
        tip->shown_ = false;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace platform
