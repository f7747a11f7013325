// A value field with an up/down area (its second rectangle) whose upper half steps the number up and lower
// half down, by 1 or by 5 with Shift. Editor window thread only.
#pragma once

#include "drummachine/controls/CValueField.h"

class CSpinField : public CValueField {
  public:
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    // The number, then each half of the up/down area, pressed from the on image or at rest from the off.
    void Paint(CDrawSurface* target, const RECT* clip) override;
    // The number and the up/down area together.
    const RECT* GetRect() const override;

    // Shows a value; only a redraw is reported.
    void SetValue(float value) { ShowValue(value); }

  private:
    BOOL upPressed = FALSE;
    BOOL downPressed = FALSE;
    mutable RECT area_{0, 0, 0, 0};
};
