// The pattern grid's binding to the editor window and an instance, its geometry (rows, tick <-> pixel) and
// its keys. Editor window thread.
#include "drummachine/grid/CPatternGrid.h"

#include <algorithm>
#include <limits>

#include "drummachine/graphics/TruncToInt.h"
#include "platform/framework.h"
#include "platform/resource.h"

namespace {

constexpr UINT kKeyRepeatFlag = 0x4000; // nFlags bit 14: the key was already down

// Cursors are loaded from the module that holds the application's resources. The grid never
// destroys these handles.
HCURSOR LoadGridCursor(UINT id) {
    // The platform hands out one handle per cursor, so these are the application object's own handles.
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(id)));
}

} // namespace

// The model is a member, fully constructed before this body runs. The destructor removes the same
// listener before the model itself is destroyed.
CPatternGrid::CPatternGrid() {
    model.AddListener(this);
}

CPatternGrid::~CPatternGrid() {
    model.RemoveListener(this);
}

void CPatternGrid::Init(CWnd* window, const RECT* gridRect, CWnd* notifyWindow, ViewRange* view,
                        IDirectDraw4* directDraw) {
    window_ = window;
    view_ = view;
    if (gridRect != nullptr)
        rect_ = *gridRect;
    // A missing notify window passes a null handle to the model.
    model.SetNotifyWindow(notifyWindow != nullptr ? notifyWindow->GetSafeHwnd() : nullptr);

    CDrawSurface* images[] = {&selectedNoteImage_, &noteImage_, &markerImage_};
    const UINT ids[] = {kSelectedNoteBitmap, kNoteBitmap, kGridMarkerBitmap};
    // With a DirectDraw object the images become offscreen surfaces. Otherwise they are GDI
    // bitmaps matching the colour format of the window's DC, or of the screen's when no window is
    // given. That DC is released once all three are loaded.
    if (directDraw != nullptr) {
        for (int i = 0; i < 3; ++i)
            images[i]->LoadResource(directDraw, ids[i]);
    } else {
        HWND handle = window != nullptr ? window->GetSafeHwnd() : nullptr;
        CDC* dc = CDC::FromHandle(::GetDC(handle));
        for (int i = 0; i < 3; ++i)
            images[i]->LoadResourceGdi(dc, ids[i]);
        ::ReleaseDC(handle, dc != nullptr ? dc->m_hDC : nullptr);
    }
    // The arrow is the system cursor, so it comes from no module.
    cursors_ = {LoadGridCursor(kEditPointCursor), LoadGridCursor(kGridCursor), LoadGridCursor(kPanCursor),
                LoadGridCursor(kPaintCursor), LoadCursorA(nullptr, IDC_ARROW)};

    // The marker's size decides the axis inset and the row hit strips, so it is read only after
    // the images are loaded.
    halfMarkerWidth_ = markerImage_.GetWidth() / 2;
    markerHeight_ = markerImage_.GetHeight();
    // At least one pixel: a grid area lower than 16 pixels would otherwise divide every row lookup by zero.
    rowHeight_ = std::max((rect_.bottom - rect_.top) / kPatternRows, 1);
    // A fresh grid shows its whole tick range, from 0 to GetTickRange.
    if (view_ != nullptr) {
        view_->startTick = 0;
        view_->endTick = GetTickRange();
    }
}

void CPatternGrid::SetInstance(SetupState* setup) {
    // The extent is kept from before the attach, so only a change of pattern length forces the
    // full redraw.
    const int extent = model.GetExtent();
    model.Attach(setup);
    ticksPerBar_ = model.GetTiming().TicksPerBar();
    if (model.GetExtent() != extent)
        RaiseFullRedraw();
    InvalidateGrid();
}

void CPatternGrid::SetLastTick(int tick) {
    // The view's end follows the new last tick even without a fixed length.
    lastTick_ = tick;
    if (view_ != nullptr)
        view_->endTick = tick;
    RaiseFullRedraw();
    InvalidateGrid();
}

int CPatternGrid::GetTickRange() const {
    return fixedLength ? lastTick_ : model.GetExtent();
}

float CPatternGrid::GetMaxTicksPerPixel() const {
    if (!model.IsQuantizeOn())
        return -1.0f;
    // Suppose 96 ticks per beat and a quantize division of 4. Step is then 24, and with the
    // 14-pixel marker this gives 24 / 17, about 1.41 ticks per pixel.
    return float(Step()) / float(markerImage_.GetWidth() + 3);
}

void CPatternGrid::OnPatternChanged() {
    RaiseFullRedraw();
    InvalidateGrid();
}

int CPatternGrid::RowAt(int y) const {
    // Each row's hit strip is centred in the row. With top 0, row height 20 and marker height 6,
    // the strip starts at y 7. Then y 7 to 13 give row 0, y 14 gives no row, and y 27 gives row 1.
    const int stripTop = rect_.top + (rowHeight_ - markerHeight_) / 2;
    if (y < stripTop)
        return kNoGridRow;
    const int offset = y - stripTop;
    const int row = offset / rowHeight_;
    // The test is strictly greater, so the strip counts markerHeight + 1 pixels. Rows past the
    // last one are rejected even when the area is taller.
    if (offset % rowHeight_ > markerHeight_ || row >= kPatternRows)
        return kNoGridRow;
    return row;
}

// Suppose ticks 0 to 960 on a rect from 0 to 200 with a 7-pixel half marker. The axis is 192
// pixels wide, at 5 ticks per pixel, so tick 480 maps to 96 + 7 = 103.
int CPatternGrid::TickToX(int tick) const {
    if (view_ == nullptr || tick < view_->startTick || tick > view_->endTick)
        return -1;
    const int width = AxisWidth();
    if (width <= 0)
        return -1;
    const int span = view_->endTick - view_->startTick;
    if (span == 0) // only the start tick is shown, at the left of the axis
        return AxisLeft();
    const float ticksPerPixel = float(span) / float(width);
    return TruncToInt(float(tick - view_->startTick) / ticksPerPixel) + AxisLeft();
}

int CPatternGrid::StartTickPlacing(int tick, int x, int span) const {
    const int width = AxisWidth();
    if (width <= 0)
        return tick;
    // This is TickToX solved for the start tick, in double. For tick 480 at x 103 with span 480
    // and width 192, it gives 480 - 96 * 480 / 192 = 240. TickToX with the view from 240 to 720
    // then puts 480 back at 103.
    return TruncToInt(tick - double(x - AxisLeft()) * span / width);
}

float CPatternGrid::PointerTicksPerPixel() const {
    // This width is one pixel wider than AxisWidth, so pointer mapping and drawing can differ by a
    // fraction of a pixel.
    const int width = rect_.right - halfMarkerWidth_ - rect_.left;
    if (view_ == nullptr || width <= 0)
        return 0.0f;
    return float(view_->endTick - view_->startTick) / float(width);
}

int CPatternGrid::PointerTick(int x, float ticksPerPixel) const {
    // Without a view, ticks count from 0.
    const int start = view_ != nullptr ? view_->startTick : 0;
    return TruncToInt(float(x - halfMarkerWidth_ - rect_.left) * ticksPerPixel) + start;
}

int CPatternGrid::Step() const {
    // Integer division: a quantize division larger than ticks per beat gives a step of 0.
    return model.GetTiming().ticksPerBeat / model.GetQuantizeDivision();
}

int CPatternGrid::HalfStep() const {
    return model.GetTiming().ticksPerBeat / (2 * model.GetQuantizeDivision());
}

int CPatternGrid::ClampToRange(int tick) const {
    // The max keeps the upper bound at or above 0, as std::clamp requires low <= high.
    return std::clamp(tick, 0, std::max(GetTickRange(), 0));
}

BOOL CPatternGrid::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT nFlags) {
    if (nChar == VK_CONTROL) {
        ctrlDown_ = TRUE;
        return TRUE;
    }
    if (nChar != VK_DELETE)
        return FALSE;
    // Auto-repeats of a held Delete are consumed without acting, so one press deletes once.
    if (nFlags & kKeyRepeatFlag)
        return TRUE;
    // Ctrl+Delete first selects every row's notes, so everything is deleted. Plain Delete removes
    // only the current selection.
    if (ctrlDown_) {
        // Every note, including one that ends after the pattern's last event (a short note read from a file
        // still counts its full editor length).
        for (int row = 0; row < kPatternRows; ++row)
            model.SelectRange(0, std::numeric_limits<int>::max(), row, 0);
    }
    model.DeleteSelection();
    InvalidateGrid();
    return TRUE;
}

BOOL CPatternGrid::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    // Only the Ctrl release is the grid's; other keys return FALSE for the window to handle.
    if (nChar != VK_CONTROL)
        return FALSE;
    ctrlDown_ = FALSE;
    return TRUE;
}

void CPatternGrid::RaiseFullRedraw() {
    // The view's owner reads this flag and repaints everything rather than only the grid.
    if (view_ != nullptr)
        view_->fullRedraw = 1;
}

void CPatternGrid::InvalidateGrid() {
    // Before the window has a handle, there is nothing to invalidate.
    if (window_ != nullptr && window_->GetSafeHwnd() != nullptr)
        window_->InvalidateRect(&rect_, TRUE);
}
