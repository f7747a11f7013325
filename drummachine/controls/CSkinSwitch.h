// A two-state skinned switch that toggles on each click (bar length, link, play and record). Editor window
// thread, except SetState, which the host's start and stop requests also call for the transport switches.
#pragma once

#include <atomic>

#include "drummachine/controls/CSkinControl.h"

class CSkinSwitch : public CSkinControl {
  public:
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    // Lit while on or held.
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // Shows program state; ignored while the user holds the switch. Any thread.
    void SetState(BOOL on);

    std::atomic<BOOL> state{FALSE}; // read by the window after a change

  private:
    std::atomic<BOOL> pressed{FALSE};
};
