// The host's own window: parent of the drum machine's editor, owner of the bassline's, and the anchor of the
// host thread's message pump. It lives on the platform's virtual desktop; the SDL presenter shows it to a
// person. Host thread (the thread that creates it and that opens the plug-ins).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/screenshot.h"
#include "platform/window.h"

class HostWindow {
  public:
    // A hidden top-level window without frame at the desktop's origin; nullptr and an error text on failure.
    static std::unique_ptr<HostWindow> Create(std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return window_; }
    void Show();
    // Grows or shrinks the window so that an editor living in it as a child fills its client area exactly;
    // an editor that is a window of its own is left where it is.
    void FitTo(HWND editor);

    // Whether any window still lives in it (a child) or is owned by it.
    bool HasDependents() const;
    // Forgets the window without destroying it.
    void Abandon() { window_ = nullptr; }

    // Dispatches everything the host thread's queue holds; answers the number of messages dispatched.
    static int Pump();
    // Pumps while the window clock moves on by `milliseconds`, so that posted work, painting and the timers
    // of that time get done.
    static void PumpFor(int milliseconds);

  private:
    explicit HostWindow(HWND window) : window_(window) {}
    HWND window_;
};

// The window that holds a window on the virtual desktop: the host window for a child editor, else the window
// itself.
HWND TopLevelOf(HWND window);
// The desktop inside `area` as a person sees it: the top-level window `top` and, over it, every visible
// top-level window in front of it (menus, tool-tips, dialogs), back to front.
void ComposeDesktop(HWND top, const RECT& area, platform::Image& canvas);
// What a person sees of an editor window (its whole window rectangle, with whatever lies in front of it), or
// an error text.
std::optional<std::string> CaptureEditor(HWND editor, platform::Image& image);
