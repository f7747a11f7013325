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
    if (inside && (flags & MK_LBUTTON)) {
        ShowCursor(cursorPressed);
        pressed = lit = TRUE;
        NotifyRedraw();
    }
    return inside;
}

BOOL CSkinButton::OnMouseMove(UINT, CPoint point) {
    const bool inside = Contains(point);
    if (pressed) {
        ShowCursor(cursorPressed);
        if (inside != bool(lit)) {
            lit = inside;
            NotifyRedraw();
        }
        return TRUE;
    }
    if (!inside)
        return FALSE;
    ShowCursor(cursorHover);
    return TRUE;
}

BOOL CSkinButton::OnLButtonUp(UINT, CPoint point) {
    if (!pressed)
        return FALSE;
    pressed = lit = FALSE;
    if (Contains(point)) {
        ShowCursor(cursorHover);
        NotifyChanged();
    } else {
        ShowCursor(cursorNormal);
        NotifyRedraw();
    }
    return TRUE;
}
