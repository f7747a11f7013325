// The spin field: steps the shown number from its up/down area and draws that area's pressed halves.
// Editor window thread only.
#include "drummachine/controls/CSpinField.h"

const RECT* CSpinField::GetRect() const {
    UnionRect(&area_, &rect, &secondRect);
    return &area_;
}

BOOL CSpinField::OnLButtonDown(UINT flags, CPoint point) {
    if (!PtInRect(&secondRect, point))
        return FALSE;
    // The step works on the shown number, which the editor keeps equal to the value.
    const double step = (flags & MK_SHIFT) ? 5.0 : 1.0;
    const int middle = secondRect.top + (secondRect.bottom - secondRect.top) / 2;
    double next;
    if (point.y <= middle) {
        upPressed = TRUE;
        downPressed = FALSE;
        next = displayed <= valueMax - step ? displayed + step : valueMax;
    } else {
        downPressed = TRUE;
        upPressed = FALSE;
        next = displayed < valueMin + step ? valueMin : displayed - step;
    }
    SetValue(float(next));
    NotifyChanged();
    return TRUE;
}

BOOL CSpinField::OnLButtonUp(UINT, CPoint) {
    if (!upPressed && !downPressed)
        return FALSE;
    upPressed = downPressed = FALSE;
    NotifyRedraw();
    return TRUE;
}

BOOL CSpinField::OnMouseMove(UINT, CPoint point) {
    const BOOL held = upPressed || downPressed;
    if (PtInRect(&secondRect, point))
        ShowCursorIfOther(held ? cursorPressed : cursorHover);
    return held;
}

void CSpinField::Paint(CDrawSurface* target, const RECT* clip) {
    CValueField::Paint(target, clip);
    RECT visible;
    if (!Visible(clip, secondRect, visible))
        return;
    const LONG split = (secondRect.top + secondRect.bottom) / 2;
    CopyArea(upPressed ? onImage : offImage, target,
             {secondRect.left, secondRect.top, secondRect.right, split});
    CopyArea(downPressed ? onImage : offImage, target,
             {secondRect.left, split, secondRect.right, secondRect.bottom});
}
