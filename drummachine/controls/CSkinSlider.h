// A skinned slider: a thumb dragged along a horizontal (minimum at the left) or vertical (minimum at the
// bottom) track, or paged one thumb length by a click beside it. Editor window thread only.
#pragma once

#include "drummachine/controls/CSkinControl.h"

class CSkinSlider : public CSkinControl {
  public:
    explicit CSkinSlider(BOOL horizontal) : horizontal(horizontal) {}

    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    // The track from the off image, then the whole thumb picture (the second rectangle of the on image).
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // The caller gives maximum > minimum. The value is kept as it is; only the thumb is placed.
    void SetRange(int minimum, int maximum);
    // FALSE (nothing changes) outside the range.
    BOOL SetValue(int value);

    int GetThumbX() const { return thumbX; }
    int GetThumbY() const { return thumbY; }

    int value = 0; // read by the window after a change

  private:
    int ThumbWidth() const { return secondRect.right - secondRect.left; }
    int ThumbHeight() const { return secondRect.bottom - secondRect.top; }
    int Travel() const;
    int TrackStart() const { return horizontal ? rect.left : rect.top; }
    // Puts the thumb's leading edge (left or top) at a place on the track, clamped to it.
    void PlaceThumb(int leading);
    void ThumbFromValue();
    void ValueFromThumb();

    BOOL horizontal;
    int minimum = 0;
    int maximum = 1;
    BOOL dragging = FALSE;
    int thumbX = 0;
    int thumbY = 0;
    int grabOffset = 0; // from the thumb's leading edge to the pointer when the drag began
};
