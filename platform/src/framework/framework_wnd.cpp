// The framework's windows, menus and dialogs: attaching window objects at creation, dispatching messages to
// their handlers, owner-drawn menu items and modal dialogs.
#include "platform/framework_wnd.h"

#include <map>
#include <memory>
#include <mutex>

#include "../never_destroyed.h"

namespace {

// Connects Win32 windows, menus and dialogs to their framework objects. Objects the program owns
// are entered in permanent maps, while handles looked up without an owner get framework-owned
// wrappers in temporary maps. All maps share a recursive mutex, because FromHandle holds it while
// calling FromHandlePermanent. CreateEx hooks the next window creation, so the new window is
// registered and subclassed with FrameworkWindowProcedure. That procedure then feeds each message
// to WindowProc, which decodes it into a virtual handler, and Default passes the message on to the
// procedure that was replaced. Popup menus record the menu being tracked, so owner-draw measure
// and draw messages reach the matching CMenu.
std::recursive_mutex& MapMutex() {
    static platform::detail::NeverDestroyed<std::recursive_mutex> mutex;
    return *mutex;
}

// Maps a window handle to the object the program owns. Entries are added when a window is created
// or a dialog initialised, and removed at WM_NCDESTROY or in the destructor.
std::map<HWND, CWnd*>& PermanentWindows() {
    static platform::detail::NeverDestroyed<std::map<HWND, CWnd*>> windows;
    return *windows;
}

// Maps a window handle to a wrapper the framework owns, made by FromHandle for windows that have
// no registered object.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWindows() {
    static platform::detail::NeverDestroyed<std::map<HWND, std::unique_ptr<CWnd>>> windows;
    return *windows;
}

std::map<HMENU, CMenu*>& PermanentMenus() {
    static platform::detail::NeverDestroyed<std::map<HMENU, CMenu*>> menus;
    return *menus;
}

// Framework-owned menu wrappers leave their menu alone when they go.
struct TemporaryMenuDeleter {
    void operator()(CMenu* menu) const {
        menu->m_hMenu = nullptr;
        delete menu;
    }
};

std::map<HMENU, std::unique_ptr<CMenu, TemporaryMenuDeleter>>& TemporaryMenus() {
    static platform::detail::NeverDestroyed<std::map<HMENU, std::unique_ptr<CMenu, TemporaryMenuDeleter>>>
        menus;
    return *menus;
}

// Set only while TrackPopupMenu runs, and per thread, because WM_MEASUREITEM gives no menu handle
// to find the CMenu by.
thread_local HMENU trackingMenu = nullptr;

void Register(HWND window, CWnd* object) {
    std::lock_guard lock(MapMutex());
    PermanentWindows()[window] = object;
}

void Unregister(HWND window) {
    std::lock_guard lock(MapMutex());
    PermanentWindows().erase(window);
}

} // namespace

LRESULT FrameworkWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (object == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // The previous message is saved and restored, so a message sent while a handler is running
    // does not change what the outer handler's Default() forwards.
    const MSG saved = object->current_;
    object->current_ = {window, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    object->current_ = saved;
    // The result is taken before cleanup, and nothing touches the object after PostNcDestroy.
    if (message == WM_NCDESTROY) {
        Unregister(window);
        object->m_hWnd = nullptr;
        object->PostNcDestroy(); // may delete the object
    }
    return result;
}

// Runs for the window being made by CreateEx, with the object as its context.
void AttachCreatedWindow(HWND window, void* context) {
    auto* object = static_cast<CWnd*>(context);
    object->m_hWnd = window;
    // The object is registered before the procedure is swapped, so the first message reaching
    // FrameworkWindowProcedure finds it. The procedure being replaced is kept for Default.
    Register(window, object);
    object->previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameworkWindowProcedure)));
}

CWnd::~CWnd() {
    if (m_hWnd == nullptr)
        return;
    const HWND window = m_hWnd;
    // The object's handlers are gone: the window's last messages take the default way.
    Unregister(window);
    m_hWnd = nullptr;
    // The handle may already have been destroyed elsewhere, so the window is destroyed only if it
    // still exists.
    if (IsWindow(window))
        ::DestroyWindow(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    std::lock_guard lock(MapMutex());
    auto found = PermanentWindows().find(window);
    return found != PermanentWindows().end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (window == nullptr)
        return nullptr;
    std::lock_guard lock(MapMutex());
    // A registered object takes priority. Otherwise one temporary wrapper per handle is created
    // and reused.
    if (CWnd* permanent = FromHandlePermanent(window))
        return permanent;
    std::unique_ptr<CWnd>& slot = TemporaryWindows()[window];
    if (slot == nullptr) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = window;
    }
    slot->m_hWnd = window;
    return slot.get();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, LPVOID parameter) {
    // The hook must be set immediately before CreateWindowExA, so that it attaches this window and
    // not another. m_hWnd is set by the hook, not by the return value.
    platform::HookNextWindowCreation(AttachCreatedWindow, this);
    const HWND window = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent,
                                        menu, nullptr, parameter);
    return window != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::Default() {
    // Forwards the message currently being handled, as recorded by FrameworkWindowProcedure, to
    // the replaced procedure, or to DefWindowProcA if there is none.
    return CallWindowProcA(previous_ != nullptr ? previous_ : DefWindowProcA, m_hWnd, current_.message,
                           current_.wParam, current_.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(previous_ != nullptr ? previous_ : DefWindowProcA, m_hWnd, message, wParam,
                           lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Coordinates are read as signed values, so points left of or above the client area come out
    // negative. They are computed for every message but passed only to the mouse handlers.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = UINT(wParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, point);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return 0;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        return 0;
    case WM_COMMAND:
        // A command that OnCommand does not claim goes on to the replaced procedure.
        return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_MEASUREITEM:
        OnMeasureItem(int(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        // TRUE tells Windows the measure or draw message was handled, even when the handler fell
        // back to Default.
        return TRUE;
    case WM_DRAWITEM:
        OnDrawItem(int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    // Returns the replaced procedure's answer, in which -1 makes creation fail.
    return int(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT measure) {
    // WM_MEASUREITEM carries no menu handle, so the menu found is the one that this thread is
    // tracking.
    if (measure != nullptr && measure->CtlType == ODT_MENU)
        if (CMenu* menu = CMenu::FromHandlePermanent(trackingMenu)) {
            menu->MeasureItem(measure);
            return;
        }
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT draw) {
    if (draw != nullptr && draw->CtlType == ODT_MENU)
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem))) {
            menu->DrawItem(draw);
            return;
        }
    Default();
}

// Does not create a wrapper. It answers only menus that an object has attached.
CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    std::lock_guard lock(MapMutex());
    auto found = PermanentMenus().find(menu);
    return found != PermanentMenus().end() ? found->second : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (menu == nullptr)
        return nullptr;
    std::lock_guard lock(MapMutex());
    if (CMenu* permanent = FromHandlePermanent(menu))
        return permanent;
    // A menu with no attached object gets one framework-owned wrapper, reused on later calls.
    auto& slot = TemporaryMenus()[menu];
    if (slot == nullptr)
        slot.reset(new CMenu);
    slot->m_hMenu = menu;
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    if (menu == nullptr)
        return FALSE;
    // Any menu this object already holds is destroyed before the new one is taken.
    DestroyMenu();
    m_hMenu = menu;
    std::lock_guard lock(MapMutex());
    PermanentMenus()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    if (menu != nullptr) {
        std::lock_guard lock(MapMutex());
        auto found = PermanentMenus().find(menu);
        // The entry is erased only if it still points to this object, so another object that
        // attached the same handle later keeps its entry.
        if (found != PermanentMenus().end() && found->second == this)
            PermanentMenus().erase(found);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    // The first call asks for the length, and the buffer adds one byte for the terminator. For
    // example, an item "Open" gives length 4, a buffer of 5 and copied 4. A missing item gives 0
    // and an empty string.
    const int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    std::string buffer(std::size_t(length) + 1, '\0');
    const int copied = ::GetMenuStringA(m_hMenu, item, buffer.data(), length + 1, flags);
    text.assign(buffer.data(), std::size_t(copied));
    return copied;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    // The outer value is saved and restored, so a popup tracked inside another restores the outer
    // menu when it ends.
    const HMENU previous = std::exchange(trackingMenu, m_hMenu);
    const BOOL result =
        ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->m_hWnd : nullptr, rect);
    trackingMenu = previous;
    return result;
}

LONG_PTR DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // DialogBoxParamA passes the dialog object as lParam of WM_INITDIALOG. Messages that arrive
    // before it find no object and return FALSE.
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->m_hWnd = window;
        Register(window, dialog);
        return dialog->OnInitDialog();
    }
    // Only CDialog objects are registered for windows running this procedure, which makes the cast
    // hold.
    auto* dialog = static_cast<CDialog*>(CWnd::FromHandlePermanent(window));
    if (dialog == nullptr)
        return FALSE;
    if (message == WM_COMMAND) {
        const int id = LOWORD(DWORD(wParam));
        // OK and Cancel are claimed as handled. Every other command returns whatever OnCommand
        // answers.
        if (id == IDOK)
            dialog->OnOK();
        else if (id == IDCANCEL)
            dialog->OnCancel();
        else
            return dialog->OnCommand(wParam, lParam);
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        Unregister(window);
        dialog->m_hWnd = nullptr;
    }
    return FALSE;
}

LONG_PTR CDialog::DoModal() {
    const LONG_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(templateId_)),
                                            parent_ != nullptr ? parent_->m_hWnd : nullptr, DialogProcedure,
                                            reinterpret_cast<LPARAM>(this));
    // Clears the registration if WM_NCDESTROY did not, so the object no longer refers to the dead
    // dialog.
    if (m_hWnd != nullptr) {
        Unregister(m_hWnd);
        m_hWnd = nullptr;
    }
    return result;
}
