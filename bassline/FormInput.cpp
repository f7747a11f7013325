// The editor form's window messages: painting, keys, the timer, and mouse messages routed to the control
// under the pointer (or to the one pressed, until release), plus the window drag by the background. Runs on
// the host's user-interface thread.
#include "bassline/FormLayout.h"
#include "bassline/FormMirvelSynth.h"
#include "bassline/ui/Application.h"

#include <utility>

namespace {

// Builds the form's shift set from the flags Windows packs into a mouse message's wParam; for
// example MK_LBUTTON together with MK_SHIFT gives ssLeft | ssShift.
ShiftState ShiftFromKeys(WPARAM keys) {
    ShiftState shift = ssNone;
    if (keys & MK_LBUTTON)
        shift = shift | ssLeft;
    if (keys & MK_RBUTTON)
        shift = shift | ssRight;
    if (keys & MK_MBUTTON)
        shift = shift | ssMiddle;
    if (keys & MK_SHIFT)
        shift = shift | ssShift;
    if (keys & MK_CONTROL)
        shift = shift | ssCtrl;
    // Mouse messages carry no Alt flag, so Alt is read from GetKeyState, whose result is negative
    // while the key is down.
    if (GetKeyState(VK_MENU) < 0)
        shift = shift | ssAlt;
    return shift;
}

} // namespace

// Buttons are tested before knobs, and within each loop a later match overwrites an earlier one,
// so the last control that contains the point decides the target.
TFormMirvelSynth::Hit TFormMirvelSynth::HitControl(int x, int y) {
    Hit hit;
    for (TImageButton* button : {&butPower_, &butSquare_, &butSaw_, &logo_})
        if (button->Bounds().Contains(x, y)) {
            hit.target = Target::Button;
            hit.button = button;
        }
    for (TSimpleKnob* knob : {&knobCutoff_, &knobReso_, &knobDecay_, &knobTune_})
        if (knob->Bounds().Contains(x, y)) {
            hit.target = Target::Knob;
            hit.knob = knob;
        }
    // The step grid is tested only when no control contains the point; for example (400, 100) lies
    // inside the grid's 381 x 253 rectangle at (304, 52) and gives Grid, and anything else gives
    // Background.
    if (hit.target == Target::None)
        hit.target = TControlBounds{kGridLeft, kGridTop, kGridWidth, kGridHeight}.Contains(x, y)
                         ? Target::Grid
                         : Target::Background;
    return hit;
}

// Returns true when the message was handled, with result holding the answer; false lets
// WindowProcedure apply its own cases and the default handling. x and y only mean something for
// mouse messages.
bool TFormMirvelSynth::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    result = 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window_, &paint);
        // The face bitmap is kept fully drawn, so painting is one copy of the whole client area
        // and never draws controls itself.
        BitBlt(dc, 0, 0, kFormWidth, kFormHeight, face_.DC(), 0, 0, SRCCOPY);
        EndPaint(window_, &paint);
        return true;
    }
    // Answering 1 tells Windows the background is already erased, so nothing is wiped before
    // WM_PAINT copies the face over it.
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_TIMER:
        animtimerTimer();
        return true;
    case WM_KEYDOWN:
        FormKeyDown(static_cast<UINT>(wParam));
        return true;
    case WM_LBUTTONDOWN:
    // Double clicks arrive only because the class is registered with CS_DBLCLKS; each is handled
    // as a press with ssDouble added.
    case WM_LBUTTONDBLCLK:
        MouseDown(TMouseButton::mbLeft,
                  ShiftFromKeys(wParam) | (message == WM_LBUTTONDBLCLK ? ssDouble : ssNone), x, y);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(TMouseButton::mbRight,
                  ShiftFromKeys(wParam) | (message == WM_RBUTTONDBLCLK ? ssDouble : ssNone), x, y);
        return true;
    case WM_MOUSEMOVE:
        MouseMove(ShiftFromKeys(wParam), x, y);
        return true;
    case WM_LBUTTONUP:
        MouseUp(TMouseButton::mbLeft, ShiftFromKeys(wParam), x, y);
        return true;
    case WM_RBUTTONUP:
        MouseUp(TMouseButton::mbRight, ShiftFromKeys(wParam), x, y);
        return true;
    case WM_SHOWWINDOW: // closed by its power switch, or hidden by the host
        if (wParam == FALSE)
            CancelHint();
        // Returning false lets the message go on to the default handling, which the showing or
        // hiding still needs.
        return false;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; when it is this window (SetCapture
        // called again), no press ends.
        if (reinterpret_cast<HWND>(lParam) != window_)
            CaptureLost();
        return true;
    default:
        return false;
    }
}

void TFormMirvelSynth::MouseDown(TMouseButton button, ShiftState shift, int x, int y) {
    CancelHint();
    // The control pressed first keeps every mouse message until all buttons are up.
    if (pressed_.target == Target::None) {
        pressed_ = HitControl(x, y);
        if (window_ != nullptr)
            SetCapture(window_);
    }
    switch (pressed_.target) {
    case Target::Button:
        // Coordinates are made relative to the control: a click at (60, 230) on the power button
        // at (55, 226) arrives as (5, 4).
        pressed_.button->MouseDown(button, shift, x - pressed_.button->Bounds().left,
                                   y - pressed_.button->Bounds().top);
        break;
    case Target::Knob: // a double click is the left button's
        if (button == TMouseButton::mbLeft && (shift & ssDouble) && pressed_.knob->OnDblClick)
            pressed_.knob->OnDblClick();
        break;
    case Target::Grid:
        stepseqMouseDown(button, shift, x - kGridLeft, y - kGridTop);
        break;
    case Target::Background:
        BackgroundMouseDown(x, y);
        break;
    case Target::None:
        break;
    }
}

void TFormMirvelSynth::MouseMove(ShiftState shift, int x, int y) {
    // While a press is under way, moves go to the pressed control even after the pointer has left
    // it.
    Hit target = pressed_;
    if (target.target == Target::None) {
        if (logoCapture_) {
            logo_.MouseMove(shift, x - logo_.Bounds().left, y - logo_.Bounds().top);
            return;
        }
        // Hovering: image buttons light up and go dark as the pointer enters and leaves them.
        target = HitControl(x, y);
        if (shift & (ssLeft | ssRight | ssMiddle))
            CancelHint(); // a button held from elsewhere: no tip until it is up
        else
            TrackHint(target, x, y);
        // Hover is tracked by pointer identity: the old button is told it was left before the new
        // one is told it was entered.
        if (target.button != hovered_) {
            if (hovered_ != nullptr)
                hovered_->MouseLeave();
            hovered_ = target.button;
            if (hovered_ != nullptr)
                hovered_->MouseEnter();
        }
    }
    switch (target.target) {
    case Target::Button:
        target.button->MouseMove(shift, x - target.button->Bounds().left, y - target.button->Bounds().top);
        break;
    case Target::Knob:
        target.knob->MouseMove(shift, x - target.knob->Bounds().left, y - target.knob->Bounds().top);
        break;
    case Target::Grid:
        stepseqMouseMove(shift, x - kGridLeft, y - kGridTop);
        break;
    case Target::Background:
        BackgroundMouseMove(shift, x, y);
        break;
    case Target::None:
        break;
    }
}

void TFormMirvelSynth::MouseUp(TMouseButton button, ShiftState shift, int x, int y) {
    // The target is taken before pressed_ is cleared, so the release reaches the control that got
    // the press.
    const Hit target = pressed_.target != Target::None ? pressed_ : HitControl(x, y);
    // wParam of an up message lists the buttons still held; releasing the left button while the
    // right is down keeps the press and the capture.
    if (!(shift & (ssLeft | ssRight | ssMiddle))) {
        pressed_ = Hit{};
        logoCapture_ = false;
        if (window_ != nullptr && GetCapture() == window_)
            ReleaseCapture();
    }
    switch (target.target) {
    case Target::Button:
        target.button->MouseUp(button, shift, x - target.button->Bounds().left,
                               y - target.button->Bounds().top);
        break;
    case Target::Grid:
        stepseqMouseUp();
        break;
    case Target::Background:
        dragging_ = false;
        break;
    case Target::Knob:
    case Target::None:
        break;
    }
}

void TFormMirvelSynth::TrackHint(const Hit& hit, int x, int y) {
    if (toolTip_ == nullptr)
        return;
    // Only knobs carry hints: any other target, or hints turned off application-wide, reports the
    // move with no control so the tip can close.
    if (!Application().ShowHint || hit.knob == nullptr) {
        toolTip_->PointerMoved(nullptr, {}, POINT{x, y});
        return;
    }
    toolTip_->PointerMoved(hit.knob, hit.knob->Hint, POINT{x, y});
}

void TFormMirvelSynth::CancelHint() {
    if (toolTip_ != nullptr)
        toolTip_->Cancel();
}

void TFormMirvelSynth::CaptureLost() {
    // pressed_ is cleared before the handlers below run, so anything they trigger sees no press
    // under way.
    const Hit pressed = std::exchange(pressed_, Hit{});
    if (logoCapture_) {
        logoCapture_ = false;
        logo_.SetImageIndex(0);
    }
    switch (pressed.target) {
    case Target::Button: // released away from it: no click, its standard picture
        pressed.button->MouseUp(TMouseButton::mbLeft, ssNone, -1, -1);
        break;
    case Target::Knob: // a move without the button ends the drag
        // Knobs receive no release here or in MouseUp, so a move without a button is what ends
        // their drag.
        pressed.knob->MouseMove(ssNone, 0, 0);
        break;
    case Target::Grid: // the stroke ends as at a release, but no octave cycles: the click never completed
        if (painting_) {
            pendingStep_ = -1;
            stepseqMouseUp();
        }
        break;
    case Target::Background:
        dragging_ = false;
        break;
    case Target::None:
        break;
    }
}

void TFormMirvelSynth::BackgroundMouseDown(int x, int y) {
    // The grab point and the window's corner are kept in screen coordinates, because moving the
    // window shifts the client coordinates of the pointer.
    grabPoint_ = POINT{x, y};
    if (window_ != nullptr) {
        ClientToScreen(window_, &grabPoint_);
        RECT placed{};
        GetWindowRect(window_, &placed);
        grabWindow_ = POINT{placed.left, placed.top};
    }
    dragging_ = true;
}

void TFormMirvelSynth::BackgroundMouseMove(ShiftState shift, int x, int y) {
    // Only a plain left-button drag moves the window; Shift or a second button held makes shift
    // differ from ssLeft.
    if (shift != ssLeft || !dragging_ || window_ == nullptr)
        return;
    POINT now{x, y};
    ClientToScreen(window_, &now);
    // The window keeps its offset to the pointer: window at (100, 200), grab at screen (150, 220),
    // pointer now at (170, 230) gives (120, 210).
    SetWindowPos(window_, nullptr, grabWindow_.x + now.x - grabPoint_.x, grabWindow_.y + now.y - grabPoint_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void TFormMirvelSynth::ImageButton1MouseMove(int x, int y) {
    // The first move over the logo only takes the capture, so later moves keep arriving after the
    // pointer leaves it.
    if (!logoCapture_) {
        logoCapture_ = true;
        if (window_ != nullptr)
            SetCapture(window_);
        return;
    }
    // x and y are in the logo's coordinates; leaving its rectangle releases the capture and shows
    // picture 0, and inside it picture 1 is shown.
    if (x < 0 || y < 0 || x > logo_.Bounds().width || y > logo_.Bounds().height) {
        logoCapture_ = false;
        if (window_ != nullptr && GetCapture() == window_)
            ReleaseCapture();
        logo_.SetImageIndex(0);
    } else {
        logo_.SetImageIndex(1);
    }
}
