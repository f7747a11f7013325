// The editor window's keyboard and focus handling: the transport keys and the host's focus notifications.
// Window thread.
#include "drummachine/controller/CInstanceController.h"
#include "drummachine/editor/CEditorWnd.h"

namespace {

constexpr UINT kRepeatFlag = 1u << 14; // of the key message's flags: the key was already down

} // namespace

void CEditorWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (flags & kRepeatFlag)
        return;
    {
        const auto lock = LockSetupForEdit();
        grid_.OnKeyDown(key, repeat, flags);
    }
    if (key == VK_SPACE)
        ToggleTransport();
    else if (key == VK_NUMPAD0)
        ToggleRecording();
    if (controller_ != nullptr)
        controller_->HandleKeyDown(key, repeat, flags);
}

void CEditorWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    {
        const auto lock = LockSetupForEdit();
        grid_.OnKeyUp(key, repeat, flags);
    }
    if (controller_ != nullptr)
        controller_->HandleKeyUp(key, repeat, flags);
}

// Space: stop when playing or recording, else play.
void CEditorWnd::ToggleTransport() {
    if (playSwitch_.state || recSwitch_.state) {
        StopTransport();
        return;
    }
    SetTransportSwitches(true, false);
    if (controller_ != nullptr)
        controller_->StartPlayback();
}

// Numeric-pad 0: recording turns into playing, anything else into recording.
void CEditorWnd::ToggleRecording() {
    if (recSwitch_.state) {
        SetTransportSwitches(true, false);
        if (controller_ != nullptr)
            controller_->StartPlayback();
        return;
    }
    SetTransportSwitches(false, true);
    if (controller_ != nullptr)
        controller_->StartRecording(setup_);
}

// Both switches off and the instance stopped.
void CEditorWnd::StopTransport() {
    SetTransportSwitches(false, false);
    if (controller_ != nullptr)
        controller_->StopPlayback();
}

void CEditorWnd::SetTransportSwitches(bool play, bool record) {
    playSwitch_.SetState(play);
    recSwitch_.SetState(record);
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
    grid_.OnFocusLost();
    HostNotify(SYNCB_LOST_FOCUS);
    focused_ = 0;
    InvalidateRect(&titleRect_, TRUE);
}
