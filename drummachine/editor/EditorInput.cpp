// The editor window's mouse, keyboard and focus handling: mouse messages offered to the controls and the grid
// in a fixed order, the window dragged by its background, the transport keys and the host's focus
// notifications. Window thread.
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/editor/CEditorWnd.h"

namespace {

constexpr UINT kRepeatFlag = 1u << 14; // of the key message's flags: the key was already down

} // namespace

void CEditorWnd::OnMouseMove(UINT, CPoint point) {
    if (dragging_ && (point.x != dragAnchor_.x || point.y != dragAnchor_.y)) {
        // The anchor stays: the client point follows the window, so the window follows the mouse.
        RECT frame{};
        GetWindowRect(&frame);
        MoveWindow(frame.left + point.x - dragAnchor_.x, frame.top + point.y - dragAnchor_.y,
                   frame.right - frame.left, frame.bottom - frame.top, TRUE);
    }
    UpdateView();
}

void CEditorWnd::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    SetCapture();
    dragging_ = 1;
    dragAnchor_ = point;
    UpdateView();
}

void CEditorWnd::OnLButtonUp(UINT, CPoint) {
    dragging_ = 0;
    ::ReleaseCapture();
    UpdateView();
}

void CEditorWnd::OnLButtonDblClk(UINT, CPoint) {
    UpdateView();
}

void CEditorWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (flags & kRepeatFlag)
        return;
    if (key == VK_SPACE)
        ToggleTransport();
    else if (key == VK_NUMPAD0)
        ToggleRecording();
    if (controller_ != nullptr)
        controller_->HandleKeyDown(key, repeat, flags);
}

void CEditorWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (controller_ != nullptr)
        controller_->HandleKeyUp(key, repeat, flags);
}

// Space: stop when playing or recording, else play.
void CEditorWnd::ToggleTransport() {
    if (playSwitch_ || recordSwitch_) {
        SetTransportSwitches(false, false);
        if (controller_ != nullptr)
            controller_->StopPlayback();
        return;
    }
    SetTransportSwitches(true, false);
    if (controller_ != nullptr)
        controller_->StartPlayback();
}

// Numeric-pad 0: recording turns into playing, anything else into recording.
void CEditorWnd::ToggleRecording() {
    if (recordSwitch_) {
        SetTransportSwitches(true, false);
        if (controller_ != nullptr)
            controller_->StartPlayback();
        return;
    }
    SetTransportSwitches(false, true);
    if (controller_ != nullptr)
        controller_->StartRecording(setup_);
}

void CEditorWnd::SetTransportSwitches(bool play, bool record) {
    playSwitch_ = play ? 1 : 0;
    recordSwitch_ = record ? 1 : 0;
}

void CEditorWnd::OnSetFocus(CWnd* previous) {
    CWnd::OnSetFocus(previous);
    BringWindowToTop();
    HostNotify(SYNCB_GOT_FOCUS);
    focused_ = 1;
    InvalidateRect(&titleRect_, TRUE);
}

void CEditorWnd::OnKillFocus(CWnd* next) {
    CWnd::OnKillFocus(next);
    HostNotify(SYNCB_LOST_FOCUS);
    focused_ = 0;
    InvalidateRect(&titleRect_, TRUE);
}
