// Windows and messages: classes with a message procedure, owned and child windows, a message queue per
// thread, painting, mouse and keyboard input, capture, focus, timers and cursors. Headless: every top-level
// window draws into its own pixels; input comes from the Inject... calls (tests, or the host's real window).
// Any thread may post, send, invalidate and inject; a window's procedure runs on the thread that created it.
#pragma once

#include <functional>
#include <vector>

#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/types.h"

using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ATOM = WORD;

struct CursorObject;
using HCURSOR = CursorObject*;
using HICON = HCURSOR;
struct MenuObject;
using HMENU = MenuObject*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Signed client coordinates of mouse messages (negative while the mouse is captured outside the window).
constexpr int GET_X_LPARAM(LPARAM l) {
    return int(SHORT(l & 0xFFFF));
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return int(SHORT((l >> 16) & 0xFFFF));
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16));
}
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return WPARAM(DWORD(WORD(low)) | (DWORD(WORD(high)) << 16));
}

// ---- Styles -----------------------------------------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr int CW_USEDEFAULT = int(0x80000000);

// ---- Messages ---------------------------------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Mouse-message key flags (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Virtual keys.
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_OEM_1 = 0xBA; // ; on a US keyboard
inline constexpr UINT VK_OEM_PLUS = 0xBB;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF; // /
inline constexpr UINT VK_OEM_3 = 0xC0; // `
inline constexpr UINT VK_OEM_4 = 0xDB; // [
inline constexpr UINT VK_OEM_5 = 0xDC; // backslash
inline constexpr UINT VK_OEM_6 = 0xDD; // ]
inline constexpr UINT VK_OEM_7 = 0xDE; // '

// ---- Records ----------------------------------------------------------------------------------------------

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or (HBRUSH)(COLOR_x + 1)
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCTA*;
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// ---- Classes and windows ----------------------------------------------------------------------------------

// Class names compare without regard to case. A second class of the same name fails (answers 0).
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* windowClass);

// WM_NCCREATE and WM_CREATE run inside the call (-1 from WM_CREATE destroys the window and answers nullptr),
// then WM_SIZE (SIZE_RESTORED, client size) and WM_MOVE. WS_POPUP windows, with or without WS_CHILD, are top-
// level windows owned by 'parent' and placed in screen coordinates; plain WS_CHILD windows live in their
// parent's client area. Without WS_VISIBLE the window starts hidden.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                           parameter);
}
// Destroys owned windows and children too; WM_DESTROY goes to the window before its children, and focus and
// capture are given up first. Only the window's own thread may destroy it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Default handling: WM_PAINT validates, WM_ERASEBKGND fills with the class brush, WM_CLOSE destroys,
// WM_NCCREATE answers TRUE; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// GWLP_WNDPROC subclasses the window (answers the previous procedure). GWLP_HWNDPARENT gives a top-level
// window another owner (the top-level window of the one given; nullptr: none); an owner that is the window
// itself, one it owns or one being destroyed is refused.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// Sends WM_SHOWWINDOW; hiding the focus window (or its parent) takes the focus away (WM_KILLFOCUS). Answers
// whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Visible when it and all its parents are shown.
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// WM_SIZE only when the client size really changes, WM_MOVE only when the position does; a resize invalidates
// the whole window when repaint is asked for.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
// Screen coordinates for every window.
BOOL GetWindowRect(HWND window, LPRECT rect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Widens a client rectangle to the window rectangle of a style: pop-ups and children without a border or
// caption have none.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// The parent of a child window, the owner of a pop-up.
HWND GetParent(HWND window);
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND window, UINT relation);
// The virtual screen: 1024 x 768 unless SetDesktopSize says otherwise.
HWND GetDesktopWindow();
// The visible window (deepest child) at a screen point.
HWND WindowFromPoint(POINT point);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
// The region (window coordinates) then belongs to the window: the caller must not use or delete it again.
// nullptr removes the region. Parts outside it are neither drawn nor hit.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN region);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index);

// ---- Messages ---------------------------------------------------------------------------------------------

// Posted messages are delivered in the order posted. FALSE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(window, message, wParam, lParam);
}
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the procedure directly on the window's own thread; from another thread it waits until the window's
// thread takes the message in GetMessage, PeekMessage or a SendMessage of its own.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}
// Order of delivery: sent messages (handled inside the call), posted messages, then WM_PAINT for a window
// with an update region, then WM_TIMER for a timer that is due. GetMessage waits; it answers 0 for WM_QUIT.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
inline BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    return GetMessageA(message, window, first, last);
}
inline BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    return PeekMessageA(message, window, first, last, remove);
}
// Posts WM_CHAR for keys that type a character.
BOOL TranslateMessage(const MSG* message);
// Calls the window's procedure (a WM_TIMER with a timer procedure calls that instead).
LRESULT DispatchMessageA(const MSG* message);
inline LRESULT DispatchMessage(const MSG* message) {
    return DispatchMessageA(message);
}
void PostQuitMessage(int exitCode);
// Waits until the calling thread's queue has something.
BOOL WaitMessage();
DWORD GetCurrentThreadId();

// ---- Painting ---------------------------------------------------------------------------------------------

// Adds to the update region (kept as its bounding rectangle; nullptr: the whole client area). Safe from any
// thread; wakes the window's thread. The erase flag has no effect beyond WM_ERASEBKGND.
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND window, LPCRECT rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND window);
// rcPaint is the update rectangle (client coordinates); the DC is clipped to it; the window is validated.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A DC on the client area (CS_OWNDC windows: always the same DC, which ReleaseDC keeps); nullptr means the
// screen. GetWindowDC draws on the whole window.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Input ------------------------------------------------------------------------------------------------

// While a window has the capture every mouse message goes to it, wherever the pointer is.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Sends WM_KILLFOCUS to the old focus window and WM_SETFOCUS to the new one; answers the old one.
HWND SetFocus(HWND window);
HWND GetFocus();
// High bit set while the key is down (from injected input).
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
BOOL GetCursorPos(LPPOINT point);
// Moves the virtual pointer (no mouse message follows).
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();

// ---- Timers -----------------------------------------------------------------------------------------------

// WM_TIMER arrives on the window's thread every 'elapse' ms of the window clock (at most one pending per
// timer). A null window makes a thread timer with a new id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Cursors ----------------------------------------------------------------------------------------------

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCEA(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);
// A null instance loads a stock cursor (IDC_...); otherwise a cursor resource of that module. The same cursor
// always has the same handle. nullptr when there is no such cursor.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    return LoadCursorA(instance, name);
}
// The process-wide current cursor; answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);

namespace platform {

// What a cursor is: a stock cursor (its IDC_ number) or a resource of a module.
struct CursorInfo {
    int stockId = 0;          // 32512 for IDC_ARROW, ...; 0 for a resource cursor
    HMODULE module = nullptr; // resource cursors
    int resourceId = 0;
    POINT hotspot{0, 0};
};
bool GetCursorInfo(HCURSOR cursor, CursorInfo& info);

// ---- Driving windows without a display (tests, and the host's real window) ------------------------------

void SetDesktopSize(int width, int height);
enum class MouseButton { Left, Right, Middle };
// The pointer moves to a screen point: WM_MOUSEMOVE goes to the capture window, or to the window under it.
void InjectMouseMove(POINT screen);
// A press or release at a screen point. With CS_DBLCLKS, a second press within the double-click time and
// distance becomes WM_xBUTTONDBLCLK.
void InjectMouseButton(MouseButton button, bool down, POINT screen);
// A key goes down or up; WM_KEYDOWN/WM_KEYUP go to the focus window with, in lParam, the repeat count 1, the
// key's PC keyboard scan code (set 1) in bits 16 to 23, bit 24 for an extended key (one whose code the
// keyboard sends after 0xE0: the cursor block, right Ctrl and Alt, the numeric pad's Enter and /), bit 30
// when the key was already down (auto-repeat) and bit 31 on release.
void InjectKey(UINT virtualKey, bool down, UINT scanCode = 0, bool extended = false);

// The window clock (message times, timers, double clicks): real milliseconds, or a virtual clock that moves
// only when AdvanceVirtualClock is called.
void UseVirtualClock(bool enable);
void AdvanceVirtualClock(DWORD milliseconds);
DWORD WindowClockNow();

// Dispatches everything the calling thread's queue holds (including WM_PAINT and due timers) until it is
// empty; answers the number of messages dispatched.
int PumpMessages();

// The next window this thread creates is handed to 'hook' before it receives any message (the framework
// attaches its window object and subclasses the window there).
using WindowCreationHook = void (*)(HWND window, void* context);
void HookNextWindowCreation(WindowCreationHook hook, void* context);

// Called (on the drawing thread) after a window's pixels changed or its place or visibility did.
void SetWindowUpdateListener(std::function<void(HWND)> listener);
// Top-level windows from the front to the back.
std::vector<HWND> TopLevelWindows();

} // namespace platform
