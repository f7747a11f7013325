// The framework's window classes: CWnd dispatches a window's messages to virtual On... handlers (whose
// default passes the message on to the window's previous procedure), CMenu wraps menus and lets owner-drawn
// items measure and draw themselves, CDialog runs a modal dialog from a dialog resource. Windows are used on
// their own thread.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/framework_gdi.h"
#include "platform/menu.h"
#include "platform/window.h"

struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int left, int top, int right, int bottom) : RECT{left, top, right, bottom} {}
    CRect(const RECT& rect) : RECT(rect) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

class CMenu;

class CWnd : public CObject {
  public:
    CWnd() = default;
    // Destroys the window if it still exists.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object created for the window; nullptr for windows no CWnd created.
    static CWnd* FromHandlePermanent(HWND window);
    // FromHandlePermanent, or a framework-owned wrapper for a window no CWnd created (nullptr for nullptr).
    static CWnd* FromHandle(HWND window);

    // Creates the window with this object attached from its first message on: every message goes through
    // WindowProc. FALSE when creation fails.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, LPVOID parameter = nullptr);
    virtual BOOL DestroyWindow();

    // Dispatches to the handlers below; messages without a handler go to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's previous procedure (the class's) with the message being handled.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // After the last message (WM_NCDESTROY), when the object is no longer attached.
    virtual void PostNcDestroy() {}

    virtual int OnCreate(LPCREATESTRUCT create);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnPaint();
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    // repeat: bits 0-15 of lParam; flags: bits 16-31 (bit 14 of flags: the key was already down).
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* previous);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnShowWindow(BOOL show, UINT status);
    // TRUE when handled; otherwise the message goes on to Default().
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Menu items go to the tracked menu's CMenu::MeasureItem / DrawItem.
    virtual void OnMeasureItem(int controlId, LPMEASUREITEMSTRUCT measure);
    virtual void OnDrawItem(int controlId, LPDRAWITEMSTRUCT draw);

    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    // A framework-owned wrapper of the window's client DC, until ReleaseDC.
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, SafeHdc(dc)); }
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, procedure);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

  private:
    friend LRESULT FrameworkWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    friend void AttachCreatedWindow(HWND, void*);
    WNDPROC previous_ = nullptr;
    MSG current_{};
};

class CMenu : public CObject {
  public:
    CMenu() = default;
    ~CMenu() override { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandlePermanent(HMENU menu);
    // FromHandlePermanent, or a framework-owned wrapper.
    static CMenu* FromHandle(HMENU menu);

    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    // From the framework's resource module.
    BOOL LoadMenu(UINT id) { return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(id)))); }
    BOOL DestroyMenu();
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    int GetMenuString(UINT item, LPSTR text, int size, UINT flags) const {
        return ::GetMenuStringA(m_hMenu, item, text, size, flags);
    }
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr) {
        return ::AppendMenuA(m_hMenu, flags, id, item);
    }
    UINT CheckMenuItem(UINT item, UINT check) { return UINT(::CheckMenuItem(m_hMenu, item, check)); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    // Owner-drawn items are measured and drawn by this object while it is tracked.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : templateId_(templateId), parent_(parent) {}
    // Runs the dialog from its resource in the framework's resource module (dialogs.h); answers the result
    // given to EndDialog, -1 when the resource is missing.
    virtual LONG_PTR DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

  private:
    friend LONG_PTR DialogProcedure(HWND, UINT, WPARAM, LPARAM);
    UINT templateId_;
    CWnd* parent_;
};
