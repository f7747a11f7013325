// Tool-tips for the windowless controls of a window: a small borderless pop-up that shows a control's hint
// once the pointer has rested on the control, in the platform's text and tool-tip colours. The window that
// holds the controls reports each move of the pointer and what lies under it; the tip keeps its own pop-up
// (owned by that window, so it goes when the window goes) and its timer on the window clock. Used on the
// thread of the window that holds the controls.
#pragma once

#include <string>

#include "platform/window.h"

namespace platform {

class ToolTip {
  public:
    // How long the pointer rests on a control before its hint shows, in window-clock milliseconds.
    static constexpr UINT kRestTime = 500;
    // The tip's top edge sits this far below the pointer, clear of the cursor picture.
    static constexpr int kBelowPointer = 20;

    // Nothing ever shows for an owner that is no window.
    explicit ToolTip(HWND owner);
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // The pointer moved to a point (owner's client coordinates) over a control (any address that tells the
    // controls apart; nullptr for none) whose hint is 'hint'. Each move over a control with a hint starts the
    // rest time again until its tip shows; a shown tip stays while the pointer stays on its control, and goes
    // when the pointer leaves it or comes to a control without a hint.
    void PointerMoved(const void* control, const std::string& hint, POINT client);
    // A control's hint changed: a shown tip of that control shows the new text (none when it is empty).
    void HintChanged(const void* control, const std::string& hint);
    // Hides the tip and forgets the control until the pointer moves over one again (a press, the owner
    // hiding).
    void Cancel();

    bool Shown() const { return shown_; }
    // The text shown, or to be shown once the pointer has rested.
    const std::string& Text() const { return text_; }
    // The pop-up window; nullptr when it could not be made or went with its owner.
    HWND Window() const { return window_; }

  private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Show();
    void Hide();
    void Paint(HDC dc) const;

    HWND owner_;
    HWND window_ = nullptr;
    const void* control_ = nullptr;
    std::string text_;
    POINT rest_{0, 0};
    bool shown_ = false;
};

} // namespace platform
