// The editor's pattern grid: 16 split rows over a tick axis showing the bound instance's notes, edited with
// the mouse (paint, erase, toggle, rubber band, pan) and the Delete key through its pattern model, and drawn
// onto the editor's back buffer. Editor window thread.
#pragma once

#include "drummachine/controls/ShowCursorIfOther.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "drummachine/grid/ViewRange.h"
#include "drummachine/pattern/CPatternModel.h"
#include "platform/framework_wnd.h"

// The mouse mode of the current press; none between presses.
enum GridMode : int {
    GridModeNone = 0,
    GridModePan = 1,
    GridModeRubberBand = 2,
    GridModeToggle = 3,
    GridModeErase = 4,
    GridModePaint = 5,
};

inline constexpr int kNoGridRow = 255;

// Bitmap resources of the grid's images, 14 x 22 pixels each.
inline constexpr UINT kSelectedNoteBitmap = 678;
inline constexpr UINT kNoteBitmap = 679;
inline constexpr UINT kGridMarkerBitmap = 680;

// Cursor resources of the grid.
inline constexpr UINT kEditPointCursor = 675; // a press here edits
inline constexpr UINT kGridCursor = 676;      // any other point of the grid
inline constexpr UINT kPanCursor = 677;
inline constexpr UINT kPaintCursor = 682; // a paint or erase drag

inline constexpr COLORREF kBarLineColour = RGB(159, 219, 77);
inline constexpr COLORREF kBeatLineColour = RGB(199, 114, 56);
inline constexpr COLORREF kRubberBandColour = RGB(0, 255, 0);

class CPatternGrid : public IPatternListener {
  public:
    CPatternGrid();
    ~CPatternGrid() override;
    CPatternGrid(const CPatternGrid&) = delete;
    CPatternGrid& operator=(const CPatternGrid&) = delete;

    // ---- Binding (the editor window) ----
    // Loads the three images (DirectDraw surfaces when a DirectDraw object is given, else GDI ones) and shows
    // the whole tick range.
    void Init(CWnd* window, const RECT* gridRect, CWnd* notifyWindow, ViewRange* view,
              IDirectDraw4* directDraw);
    void SetInstance(SetupState* setup); // nullptr: no instance bound
    void SetLastTick(int tick);
    int GetLastTick() const { return lastTick_; }
    // lastTick with a fixed length, else the time of the pattern's last event (1 when empty).
    int GetTickRange() const;
    // The zoom at which neighbouring grid markers stand 3 pixels apart; -1 with quantize off.
    float GetMaxTicksPerPixel() const;
    void OnPatternChanged() override;

    // ---- Geometry ----
    int RowAt(int y) const;      // the row whose hit strip holds y, else kNoGridRow
    int TickToX(int tick) const; // -1 outside the view
    // The start tick of a view of span ticks in which TickToX puts tick at x: what keeps a tick in its place
    // when the view is zoomed.
    int StartTickPlacing(int tick, int x, int span) const;

    // ---- Input (flags: MK_ mouse-key flags; points in window client coordinates) ----
    BOOL OnLButtonDown(UINT flags, CPoint point);
    BOOL OnLButtonDblClk(UINT flags, CPoint point);
    BOOL OnMouseMove(UINT flags, CPoint point); // always FALSE: the controls after the grid see moves too
    BOOL OnLButtonUp(UINT flags, CPoint point);
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The window lost the keyboard focus: a key held now is released where the grid does not hear it.
    void OnFocusLost() { ctrlDown_ = FALSE; }

    // ---- Output ----
    // Lines, markers, notes and the rubber band inside clip; the window paints the background first.
    void Draw(CDrawSurface* target, const RECT* clip);

    GridMode GetMode() const { return mode_; }
    const RECT& GetRect() const { return rect_; }

    BYTE velocity = kDefaultNoteVelocity; // of the notes the grid inserts; the velocity slider writes it
    BOOL fixedLength = FALSE;             // the tick range is lastTick rather than the pattern's extent
    BOOL link = TRUE;                     // edits in the first bar repeat in every bar
    CPatternModel model;

  private:
    struct Cursors {
        HCURSOR editPoint = nullptr;
        HCURSOR grid = nullptr;
        HCURSOR pan = nullptr;
        HCURSOR paint = nullptr;
        HCURSOR arrow = nullptr;
    };

    // Press and pointer mapping: ticks per pixel of the current view (0 for an area without width).
    float PointerTicksPerPixel() const;
    // The axis TickToX places ticks on: from half a note picture inside the left edge, this many pixels wide.
    int AxisLeft() const { return rect_.left + halfMarkerWidth_; }
    int AxisWidth() const { return rect_.right - rect_.left - halfMarkerWidth_ - 1; }
    int PointerTick(int x, float ticksPerPixel) const;
    int Step() const;     // ticks per beat / quantize division
    int HalfStep() const; // ticks per beat / (2 x quantize division)
    int ClampToRange(int tick) const;

    void PressOnNote(UINT flags, GridNote* note, bool linked, int tick);
    void PressOnFreePosition(bool linked, int tick);
    void DragRubberBand(CPoint point);
    void DragToggle(int q);
    void DragErase(int q);
    void DragPaint(int q);
    // Moves dragTick one quantize step toward q; false once it stands there.
    bool StepDragTickToward(int q);

    enum class EveryBar { Select, Deselect, Insert };
    void InEveryBar(EveryBar action, int tick, int row);

    void RaiseFullRedraw();
    void InvalidateGrid();

    int rowHeight_ = 20;
    int markerHeight_ = 6;
    CWnd* window_ = nullptr;
    ViewRange* view_ = nullptr;
    RECT rect_{0, 0, 0, 0};
    GridMode mode_ = GridModeNone;
    BOOL pressedInGrid_ = FALSE;
    BOOL ctrlDown_ = FALSE;
    int lastTick_ = 1;
    int ticksPerBar_ = kDefaultTiming.TicksPerBar();
    int halfMarkerWidth_ = 0;
    int anchorX_ = 0;
    int anchorY_ = 0;
    int dragTick_ = 0;
    int pressRow_ = kNoGridRow;
    float ticksPerPixel_ = 0.0f;
    int panStartTick_ = 0;
    int panSpan_ = 0;
    BOOL toggleSelects_ = FALSE;
    RECT band_{0, 0, 0, 0};
    CDrawSurface selectedNoteImage_;
    CDrawSurface noteImage_;
    CDrawSurface markerImage_;
    Cursors cursors_;
};
