// A skinned rotary knob: the knob picture from the off image with a short pointer line at its angle; turned
// by dragging, nudged by a click, reset to its default by a double click. Editor window thread only.
#pragma once

#include "drummachine/controls/CSkinControl.h"

// A full turn as the knob counts it, and its sweep from 30 to 330 degrees measured clockwise from straight
// down (the middle of the range points up).
inline constexpr float kKnobFullTurn = 6.2832f;
inline constexpr float kKnobMinAngle = kKnobFullTurn * (1.0f / 12.0f);
inline constexpr float kKnobMaxAngle = kKnobFullTurn * (11.0f / 12.0f);

class CSkinKnob : public CSkinControl {
  public:
    // Restores the default inside the knob.
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // The caller gives maximum > minimum. The value is kept as it is; only the angle follows it.
    void SetRange(float minimum, float maximum, float defaultValue);
    // FALSE (nothing changes) outside the range.
    BOOL SetValue(float value);

    float GetAngle() const { return angle; }

    float value = 0.0f; // read by the window after a change

  private:
    void AngleFromValue();
    void ValueFromAngle();

    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    BOOL dragging = FALSE;
    float angle = 3.1415f;
    int lastX = 0;
    int lastY = 0;
};
