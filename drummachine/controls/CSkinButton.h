// A momentary skinned push button that reports one click per press released over it.
// Editor window thread only.
#pragma once

#include "drummachine/controls/CSkinControl.h"

class CSkinButton : public CSkinControl {
  public:
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    void Paint(CDrawSurface* target, const RECT* clip) override;

  private:
    BOOL pressed = FALSE;
    BOOL lit = FALSE; // drawn pressed: held with the pointer over it
};
