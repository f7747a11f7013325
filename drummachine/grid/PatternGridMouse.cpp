// The pattern grid's mouse: a press chooses the mode (paint, erase, toggle, rubber band, pan or none), moves
// drag in that mode or hover, and the release ends it. Editor window thread.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drummachine/graphics/TruncToInt.h"
#include "drummachine/grid/CPatternGrid.h"

namespace {

// Half-open: the right and bottom edges are outside.
bool Contains(const RECT& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

BOOL CPatternGrid::OnLButtonDblClk(UINT flags, CPoint point) {
    // A double click counts as one more press.
    return OnLButtonDown(flags, point);
}

BOOL CPatternGrid::OnLButtonDown(UINT flags, CPoint point) {
    if (!Contains(rect_, point)) {
        mode_ = GridModeNone;
        return FALSE;
    }
    pressedInGrid_ = TRUE;
    anchorX_ = point.x;
    anchorY_ = point.y;
    // The scale is fixed for the whole press; moves in any mode but none reuse it.
    ticksPerPixel_ = PointerTicksPerPixel();
    pressRow_ = RowAt(point.y);
    int tick = PointerTick(point.x, ticksPerPixel_);
    if (view_ != nullptr)
        tick = std::max(tick, view_->startTick);

    bool editable = true;
    bool linked = false;
    GridNote* note = nullptr;
    if (pressRow_ != kNoGridRow) {
        if (model.IsQuantizeOn()) {
            const int q = model.Quantize(tick);
            // A press counts only within half a note image of a grid position. At 10 ticks per
            // pixel with a 12-pixel note, q = 480 accepts ticks 420..540.
            if (std::abs(q - tick) > float(noteImage_.GetWidth()) * ticksPerPixel_ * 0.5f) {
                editable = false;
            } else {
                note = model.FindNoteAtOrAfter(q - HalfStep(), pressRow_);
                if (note != nullptr && note->start > q + HalfStep())
                    note = nullptr;
            }
            // Linked edits apply only with link set and a position inside the first bar;
            // InEveryBar then repeats them in four bars.
            linked = link && q < ticksPerBar_;
        } else {
            linked = link && tick < ticksPerBar_;
        }
    }

    // The order decides the mode: shift wins, then a note, then a free editable position, then
    // control for panning, else nothing.
    if (flags & MK_SHIFT) {
        mode_ = GridModeRubberBand;
        band_ = {0, 0, 0, 0};
        model.ClearSelectionNotify();
    } else if (note != nullptr) {
        PressOnNote(flags, note, linked, tick);
    } else if (pressRow_ != kNoGridRow && editable) {
        PressOnFreePosition(linked, tick);
    } else if (flags & MK_CONTROL) {
        mode_ = GridModePan;
        ShowCursorIfOther(cursors_.pan);
        // Pan keeps the starting view, so each move is computed from the press rather than added
        // up.
        panStartTick_ = view_ != nullptr ? view_->startTick : 0;
        panSpan_ = view_ != nullptr ? view_->endTick - view_->startTick : 0;
    } else {
        mode_ = GridModeNone;
        ShowCursorIfOther(cursors_.arrow);
        model.ClearSelectionNotify();
    }
    RaiseFullRedraw();
    return TRUE;
}

void CPatternGrid::PressOnNote(UINT flags, GridNote* note, bool linked, int tick) {
    const int start = note->start;
    if (flags & MK_CONTROL) {
        mode_ = GridModeToggle;
        // The drag then applies the same choice to every note it crosses.
        toggleSelects_ = !note->IsSelected();
        if (toggleSelects_) {
            model.Select(note, pressRow_, 1);
            if (linked)
                InEveryBar(EveryBar::Select, start, pressRow_);
        } else {
            model.Deselect(note, pressRow_);
            if (linked)
                InEveryBar(EveryBar::Deselect, start, pressRow_);
        }
    } else {
        mode_ = GridModeErase;
        ShowCursorIfOther(cursors_.paint);
        model.ClearSelectionNotify();
        model.Select(note, pressRow_, 1);
        if (linked)
            InEveryBar(EveryBar::Select, start, pressRow_);
        model.DeleteSelection(); // the note and its linked copies leave the pattern now
    }
    // Drags step from the quantized press position.
    dragTick_ = model.Quantize(tick);
}

void CPatternGrid::PressOnFreePosition(bool linked, int tick) {
    mode_ = GridModePaint;
    ShowCursorIfOther(cursors_.paint);
    // The new note is one tick long, and AddNote may return null, so each later use checks for it.
    GridNote* added = model.AddNote(tick, tick + 1, pressRow_, 0, velocity);
    const int start = added != nullptr ? added->start : tick;
    if (linked && added != nullptr)
        InEveryBar(EveryBar::Insert, start, pressRow_);
    model.ClearSelectionNotify();
    if (added != nullptr) {
        model.Select(added, pressRow_, 1);
        if (linked)
            InEveryBar(EveryBar::Select, start, pressRow_);
    }
    dragTick_ = model.Quantize(tick);
}

BOOL CPatternGrid::OnMouseMove(UINT /*flags*/, CPoint point) {
    // Hovering uses the current scale, because the view may have changed since the last press.
    const float ticksPerPixel = mode_ == GridModeNone ? PointerTicksPerPixel() : ticksPerPixel_;
    const int tick = ClampToRange(PointerTick(point.x, ticksPerPixel));
    const int q = model.Quantize(tick);
    const bool quantizeOn = model.IsQuantizeOn() != 0;

    switch (mode_) {
    case GridModeNone:
        if (!Contains(rect_, point))
            break;
        if (RowAt(point.y) == kNoGridRow)
            ShowCursorIfOther(cursors_.grid);
        else if (!quantizeOn || std::abs(q - tick) <= float(noteImage_.GetWidth()) * ticksPerPixel * 0.5f)
            ShowCursorIfOther(cursors_.editPoint);
        else
            ShowCursorIfOther(cursors_.grid);
        break;
    case GridModePan:
        ShowCursorIfOther(cursors_.pan);
        if (view_ != nullptr) {
            // Dragging right moves the view earlier; the span is kept, so the view's width stays
            // the same.
            const int start = panStartTick_ + TruncToInt(float(anchorX_ - point.x) * ticksPerPixel_);
            view_->startTick = ClampToRange(start);
            view_->endTick = view_->startTick + panSpan_;
        }
        RaiseFullRedraw();
        break;
    case GridModeRubberBand:
        DragRubberBand(point);
        break;
    case GridModeToggle:
        // The editing drags follow the pointer only when quantize is on.
        if (quantizeOn)
            DragToggle(q);
        break;
    case GridModeErase:
        if (quantizeOn)
            DragErase(q);
        break;
    case GridModePaint:
        if (quantizeOn)
            DragPaint(q);
        break;
    }
    return FALSE;
}

void CPatternGrid::DragRubberBand(CPoint point) {
    band_ = {std::min(anchorX_, int(point.x)), std::min(anchorY_, int(point.y)),
             std::max(anchorX_, int(point.x)), std::max(anchorY_, int(point.y))};

    // A row counts when the band covers its whole hit strip.
    int firstRow = kNoGridRow;
    // y0 ends just below the first row found, and the scan for the last row runs upward from
    // markerHeight above the band's bottom, stopping before y0.
    int y0 = band_.bottom;
    if (band_.top < rect_.top) {
        firstRow = 0;
        y0 = rect_.top + markerHeight_;
    } else {
        for (int y = band_.top + markerHeight_; y < band_.bottom; ++y) {
            if (const int row = RowAt(y); row != kNoGridRow) {
                firstRow = row;
                y0 = y + 1;
                break;
            }
        }
    }
    int lastRow = kNoGridRow;
    for (int y = band_.bottom - markerHeight_; y > y0; --y) {
        if (const int row = RowAt(y); row != kNoGridRow) {
            lastRow = row;
            break;
        }
    }
    if (firstRow == kNoGridRow || lastRow == kNoGridRow) {
        model.ClearSelectionNotify();
        RaiseFullRedraw();
        return;
    }

    // The same axis as the press and the drawing (left margin of half a marker), so that the band selects the
    // notes it covers on the screen.
    const int start = view_ != nullptr ? view_->startTick : 0;
    const int axisLeft = rect_.left + halfMarkerWidth_;
    const int from =
        TruncToInt(float(std::max(int(band_.left), int(rect_.left)) - axisLeft) * ticksPerPixel_) + start;
    const int to = TruncToInt(float(band_.right - axisLeft) * ticksPerPixel_) + start;
    // The current selection goes through RestrictSelection with the band's rows and ticks, and
    // then every row in the band selects its tick range.
    if (!model.GetSelection().empty())
        model.RestrictSelection(firstRow, lastRow, from, to);
    for (int row = firstRow; row <= lastRow; ++row)
        model.SelectRange(from, to, row, 1);
    RaiseFullRedraw();
}

// Moving one step at a time visits every grid position on a fast move; at least 1 so a zero step
// cannot loop forever. From 480 toward 1200 by 240, it visits 720, 960 and 1200, then returns
// false.
bool CPatternGrid::StepDragTickToward(int q) {
    if (dragTick_ == q)
        return false;
    const int step = std::max(Step(), 1);
    dragTick_ = q > dragTick_ ? std::min(dragTick_ + step, q) : std::max(dragTick_ - step, q);
    return true;
}

void CPatternGrid::DragToggle(int q) {
    while (StepDragTickToward(q)) {
        GridNote* note = model.FindNoteAt(dragTick_, pressRow_);
        if (note == nullptr)
            continue;
        const int start = note->start;
        const bool linked = link && start < ticksPerBar_;
        if (toggleSelects_) {
            if (!note->IsSelected())
                model.Select(note, pressRow_, 1);
            if (linked)
                InEveryBar(EveryBar::Select, start, pressRow_);
        } else {
            if (note->IsSelected())
                model.Deselect(note, pressRow_);
            if (linked)
                InEveryBar(EveryBar::Deselect, start, pressRow_);
        }
    }
    RaiseFullRedraw();
}

// dragTick_ does not move here, so every call erases from the press position to the pointer,
// widened by half a step at each end.
void CPatternGrid::DragErase(int q) {
    ShowCursorIfOther(cursors_.paint);
    const int lo = std::min(dragTick_, q);
    const int hi = std::max(dragTick_, q);
    const int half = HalfStep();
    model.ClearSelectionNotify();
    model.SelectRange(lo - half, hi + half, pressRow_, 0);
    // With link set, the same span is also erased one, two and three bars later.
    if (link && lo < ticksPerBar_)
        for (int bar = 1; bar <= 3; ++bar)
            model.SelectRange(lo - half + bar * ticksPerBar_, hi + half + bar * ticksPerBar_, pressRow_, 0);
    model.DeleteSelection();
    RaiseFullRedraw();
}

// Each step without a note gets a one-tick note, which is selected and, with link set in the first
// bar, copied into the other bars.
void CPatternGrid::DragPaint(int q) {
    ShowCursorIfOther(cursors_.paint);
    while (StepDragTickToward(q)) {
        if (model.FindNoteAt(dragTick_, pressRow_) != nullptr)
            continue;
        GridNote* added = model.AddNote(dragTick_, dragTick_ + 1, pressRow_, 0, velocity);
        if (added == nullptr)
            continue;
        if (!added->IsSelected())
            model.Select(added, pressRow_, 1);
        if (link && dragTick_ < ticksPerBar_) {
            const int start = added->start;
            InEveryBar(EveryBar::Insert, start, pressRow_);
            InEveryBar(EveryBar::Select, start, pressRow_);
        }
    }
    RaiseFullRedraw();
}

// Only painting commits at release; erased notes were already deleted during the press and drag.
BOOL CPatternGrid::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
    BOOL taken = TRUE;
    switch (mode_) {
    case GridModeNone:
        taken = FALSE;
        break;
    case GridModeRubberBand:
    case GridModeToggle:
        RaiseFullRedraw();
        break;
    case GridModePaint:
        model.CommitAll(1); // the painted notes reach the instance's pattern
        InvalidateGrid();
        model.ClearSelectionNotify();
        break;
    case GridModePan:
    case GridModeErase:
        break;
    }
    mode_ = GridModeNone;
    ShowCursorIfOther(cursors_.arrow);
    pressedInGrid_ = FALSE;
    return taken;
}

// A tick past the first bar is folded into it, though a tick equal to ticksPerBar_ is not folded.
// With 1920 ticks per bar, 2400 becomes 480, and the action runs at 480, 2400, 4320 and 6240.
void CPatternGrid::InEveryBar(EveryBar action, int tick, int row) {
    if (tick > ticksPerBar_ && ticksPerBar_ > 0)
        tick %= ticksPerBar_;
    for (int bar = 0; bar < 4; ++bar) {
        const int at = tick + bar * ticksPerBar_;
        GridNote* note = model.FindNoteAt(at, row);
        switch (action) {
        case EveryBar::Select:
            if (note != nullptr && !note->IsSelected())
                model.Select(note, row, 1);
            break;
        case EveryBar::Deselect:
            if (note != nullptr && note->IsSelected())
                model.Deselect(note, row);
            break;
        case EveryBar::Insert:
            if (note == nullptr)
                model.AddNote(at, at + 1, row, 0, velocity);
            break;
        }
    }
}
