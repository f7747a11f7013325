// Creating, sizing and pumping the host's window on the platform's window system. Host thread.
#include "host/HostWindow.h"


#include "platform/kernel.h"

namespace {

constexpr const char* kClassName = "TonahostWindow";

// WM_CLOSE is swallowed so that DefWindowProcA does not destroy the window; every other message
// gets the default handling.
LRESULT HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE)
        return 0; // the host ends the session itself; the window goes with it
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::Create(std::string& error) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &HostWindowProcedure;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    windowClass.lpszClassName = kClassName;
    // The result is ignored: when the class is already registered, the creation below still finds
    // it by name.
    RegisterClassA(&windowClass); // a second session in one process finds it registered already
    // A 640 x 480 popup at the origin with no parent; WS_CLIPCHILDREN keeps the dark-grey
    // background from painting over an embedded editor.
    HWND window = CreateWindowExA(0, kClassName, "tonahost", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        error = "cannot create the host window";
        return nullptr;
    }
    return std::unique_ptr<HostWindow>(new HostWindow(window));
}

HostWindow::~HostWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    // Pumps after destroying so that the destroy messages are handled before the destructor
    // returns.
    Pump();
}

// A dependent is a child of the host window or a top-level window that it owns.
bool HostWindow::HasDependents() const {
    if (GetWindow(window_, GW_CHILD) != nullptr)
        return true;
    for (HWND top : platform::TopLevelWindows())
        if (top != window_ && GetWindow(top, GW_OWNER) == window_)
            return true;
    return false;
}

void HostWindow::Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
}

// Only a visible-size child editor sitting directly in the host counts; popups are skipped. The
// host keeps its top-left corner and stretches to the editor's bottom-right: host at (0,0), editor
// ending at (500,300) gives 500 x 300.
void HostWindow::FitTo(HWND editor) {
    if (editor == nullptr || !IsWindow(editor) || GetParent(editor) != window_)
        return;
    if ((GetWindowLongPtrA(editor, GWL_STYLE) & WS_POPUP) != 0)
        return;
    RECT host{};
    RECT inside{};
    GetWindowRect(window_, &host);
    GetWindowRect(editor, &inside);
    const int width = inside.right - host.left;
    const int height = inside.bottom - host.top;
    if (width > 0 && height > 0)
        MoveWindow(window_, host.left, host.top, width, height, TRUE);
}

int HostWindow::Pump() {
    return platform::PumpMessages();
}

// 100 ms gives one pump plus 20 steps of 5 ms; 7 ms runs two steps and so advances 10 ms; zero or
// less pumps once.
void HostWindow::PumpFor(int milliseconds) {
    // On the virtual window clock, in small steps: every timer fires as often as it would in that time,
    // however slow the machine, so the same session always gives the same picture.
    constexpr int kStep = 5;
    platform::UseVirtualClock(true);
    Pump();
    for (int elapsed = 0; elapsed < milliseconds; elapsed += kStep) {
        platform::AdvanceVirtualClock(kStep);
        Pump();
    }
    platform::UseVirtualClock(false);
}

// Climbs parents until a window that is not a child or is a popup; nullptr when the chain ends
// first.
HWND TopLevelOf(HWND window) {
    while (window != nullptr) {
        const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
        if ((style & WS_CHILD) == 0 || (style & WS_POPUP) != 0)
            return window;
        window = GetParent(window);
    }
    return nullptr;
}

// Walks the top-level windows back to front, starting at top, so only top and the windows in front
// of it are painted and each later one covers the earlier. Pixels outside area are clipped, and
// pixels no window covers stay 0.
void ComposeDesktop(HWND top, const RECT& area, platform::Image& canvas) {
    canvas.width = area.right - area.left;
    canvas.height = area.bottom - area.top;
    canvas.pixels.assign(std::size_t(canvas.width) * std::size_t(canvas.height), 0);
    const std::vector<HWND> frontToBack = platform::TopLevelWindows();
    bool reachedTop = false;
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) {
        const HWND window = *it;
        reachedTop = reachedTop || window == top;
        if (!reachedTop || !IsWindowVisible(window))
            continue;
        platform::Image picture;
        RECT place{};
        if (!GetWindowRect(window, &place) || !platform::CaptureWindow(window, picture, false))
            continue;
        for (int y = 0; y < picture.height; ++y) {
            const int row = place.top - area.top + y;
            if (row < 0 || row >= canvas.height)
                continue;
            for (int x = 0; x < picture.width; ++x) {
                const int column = place.left - area.left + x;
                if (column >= 0 && column < canvas.width)
                    canvas.pixels[std::size_t(row) * std::size_t(canvas.width) + std::size_t(column)] =
                        picture.At(x, y);
            }
        }
    }
}

// Captures the editor's screen rectangle as composed from its top-level window and whatever lies
// in front of it, so tool-tips and popups over it show in the picture.
std::optional<std::string> CaptureEditor(HWND editor, platform::Image& image) {
    RECT area{};
    if (editor == nullptr || !IsWindow(editor) || !GetWindowRect(editor, &area))
        return std::string("the plug-in showed no editor window");
    if (area.right <= area.left || area.bottom <= area.top || !IsWindowVisible(editor))
        return std::string("the editor window has no pixels to capture");
    ComposeDesktop(TopLevelOf(editor), area, image);
    return std::nullopt;
}
