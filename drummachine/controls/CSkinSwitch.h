// A two-state skinned switch that toggles on each click (bar length, link, play and record).
// Editor window thread only.
#pragma once

#include "drummachine/controls/CSkinControl.h"

class CSkinSwitch : public CSkinControl {
  public:
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    // Lit while on or held.
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // Shows program state; ignored while the user holds the switch.
    void SetState(BOOL on);
    BOOL IsPressed() const { return pressed; }

    BOOL state = FALSE; // read by the window after a change

  private:
    BOOL pressed = FALSE;
};
