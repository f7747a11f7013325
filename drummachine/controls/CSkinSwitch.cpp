// The skinned switch: toggles at the release that follows a press on it, wherever the release happens.
// Editor window thread; SetState from any thread.
#include "drummachine/controls/CSkinSwitch.h"

void CSkinSwitch::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (Visible(clip, rect, visible))
        CopyArea(state || pressed ? onImage : offImage, target, visible);
}

BOOL CSkinSwitch::OnLButtonDown(UINT flags, CPoint point) {
    const bool inside = Contains(point);
    if (inside && (flags & MK_LBUTTON)) {
        ShowCursorIfOther(cursorPressed);
        pressed = TRUE;
        NotifyRedraw();
    }
    return inside;
}

BOOL CSkinSwitch::OnLButtonUp(UINT, CPoint point) {
    if (!pressed)
        return FALSE;
    ShowCursorIfOther(Contains(point) ? cursorHover : cursorNormal);
    state = !state;
    pressed = FALSE;
    NotifyChanged();
    return TRUE;
}

BOOL CSkinSwitch::OnMouseMove(UINT, CPoint point) {
    if (pressed) {
        ShowCursorIfOther(cursorPressed);
        return TRUE;
    }
    if (!Contains(point))
        return FALSE;
    ShowCursorIfOther(cursorHover);
    return TRUE;
}

void CSkinSwitch::SetState(BOOL on) {
    if (pressed || state.exchange(on) == on)
        return;
    NotifyRedraw();
}
