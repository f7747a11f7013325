// The range scroll bar under the pattern grid: a skinned control whose thumb stands for the visible stretch
// of a range (the grid's ticks); dragging the body scrolls, dragging an end zooms around the thumb's middle,
// a click beside the thumb pages, a double click on the body shows everything. Editor window thread.
#pragma once

#include "drummachine/controls/CSkinControl.h"
#include "drummachine/grid/ViewRange.h"

// How the range, the value and the extent are stored.
enum ScrollNumberForm : int {
    ScrollNumbersFloat = 0,
    ScrollNumbersWhole = 1,
};

// What the current press is doing; page back and forward last only inside the press.
enum ScrollDragState : int {
    ScrollDragNone = 0,
    ScrollPageBack = 1,
    ScrollDragFirstEnd = 2,
    ScrollDragBody = 3,
    ScrollDragSecondEnd = 4,
    ScrollPageForward = 5,
};

inline constexpr int kMinThumbLength = 10;

class CSkinScrollBar : public CSkinControl {
  public:
    explicit CSkinScrollBar(BOOL vertical);
    ~CSkinScrollBar() override = default;

    // The base's arguments; secondRect is the thumb picture in the on image. The thumb covers the whole
    // track.
    BOOL Init(CDrawSurface* offImage, CDrawSurface* onImage, HCURSOR cursorNormal, HCURSOR cursorHover,
              HCURSOR cursorPressed, const RECT* rect, const RECT* secondRect) override;
    BOOL OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // Binds the view, counting whole numbers over rangeSize from rangeMinimum, and follows it.
    void BindView(ViewRange* view, int rangeSize, int rangeMinimum);
    // The range minimum .. maximum in whole numbers; a visible stretch larger than it shrinks to fit.
    void SetRangeInt(int minimum, int maximum);
    void SetValueFloat(float start, float end);
    void SetValueInt(int start, int end);
    void ShowAll();
    // Places the thumb for the bound view's stretch, clamped into the range (notifies a redraw).
    void SyncFromView();

    int GetThumbPosition() const { return thumbPosition_; }
    int GetThumbLength() const { return thumbLength_; }
    ScrollDragState GetDragState() const { return dragState_; }
    double GetValue() const { return value_; }
    double GetExtent() const { return extent_; }

  private:
    int PositionAlong(CPoint point) const { return vertical_ ? point.y : point.x; }
    int ThumbEnd() const { return thumbPosition_ + thumbLength_; }
    int TrackEnd() const { return trackStart_ + trackLength_; }
    ScrollDragState ZoneAt(int p) const; // the press's state for a point along the bar
    bool InEndZone(int p) const;
    bool InBody(int p) const;
    double Stored(double number) const; // in the bar's number form
    void SetUnitsPerPixel();
    void ValueToThumb();
    void ThumbToValue();
    void WriteView();
    void PointerFollowsDraggedEnd() const;

    ViewRange* view_ = nullptr;
    int trackStart_ = 0;
    int trackLength_ = 0;
    int thumbPosition_ = 0;
    int thumbLength_ = kMinThumbLength;
    ScrollNumberForm numberForm_ = ScrollNumbersFloat;
    double rangeMinimum_ = 0.0;
    double rangeSize_ = 1.0;
    double value_ = 0.0;
    double extent_ = 0.0;
    float unitsPerPixel_ = 0.0f;
    BOOL vertical_;
    ScrollDragState dragState_ = ScrollDragNone;
    int grabOffset_ = 0;
    HCURSOR resizeCursor_ = nullptr;
    HCURSOR arrowCursor_ = nullptr;
    BOOL bodyPressed_ = FALSE;
};
