// The skinned push button: lit while held over it, a click only when released over it.
// Editor window thread only.
#include "drummachine/controls/CSkinButton.h"

void CSkinButton::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (Visible(clip, rect, visible))
        CopyArea(lit ? onImage : offImage, target, visible);
}

BOOL CSkinButton::OnLButtonDown(UINT flags, CPoint point) {
    const bool inside = Contains(point);
    // Only a press with the left button held lights the button; any click inside still answers
    // TRUE.
    if (inside && (flags & MK_LBUTTON)) {
        ShowCursorIfOther(cursorPressed);
        pressed = lit = TRUE;
        NotifyRedraw();
    }
    return inside;
}

BOOL CSkinButton::OnMouseMove(UINT, CPoint point) {
    const bool inside = Contains(point);
    // While held, the light follows whether the pointer is over the button, and every move is
    // claimed.
    if (pressed) {
        ShowCursorIfOther(cursorPressed);
        if (inside != bool(lit)) {
            lit = inside;
            NotifyRedraw();
        }
        return TRUE;
    }
    if (!inside)
        return FALSE;
    ShowCursorIfOther(cursorHover);
    return TRUE;
}

BOOL CSkinButton::OnLButtonUp(UINT, CPoint point) {
    if (!pressed)
        return FALSE;
    pressed = lit = FALSE;
    // Released inside, the window is told of the click; released outside, the button only redraws
    // unlit.
    if (Contains(point)) {
        ShowCursorIfOther(cursorHover);
        NotifyChanged();
    } else {
        ShowCursorIfOther(cursorNormal);
        NotifyRedraw();
    }
    return TRUE;
}
