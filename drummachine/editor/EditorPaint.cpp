// The editor window's painting: the invalid part is composed in the back buffer (skin background, the title's
// focus look, bar and beat labels, the pattern grid with the play cursor, the controls) and then copied to
// the screen once, through DirectDraw or GDI. Window thread.
#include <algorithm>

#include "drummachine/editor/CEditorWnd.h"

namespace {

constexpr COLORREF kPlayCursorColour = RGB(255, 255, 255);

bool Meets(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != FALSE;
}

RECT Bounds(const CDrawSurface& surface) {
    return RECT{0, 0, surface.GetWidth(), surface.GetHeight()};
}

// Copies the part of 'source' at 'from' to 'at' of the target, cut to what both surfaces hold, so that no
// copy ever reads or writes outside a surface.
void CopyClipped(CDrawSurface& source, RECT from, POINT at, CDrawSurface& target) {
    const RECT sourceBounds = Bounds(source);
    RECT part;
    if (!IntersectRect(&part, &from, &sourceBounds))
        return;
    at.x += part.left - from.left;
    at.y += part.top - from.top;
    RECT placed{at.x, at.y, at.x + (part.right - part.left), at.y + (part.bottom - part.top)};
    const RECT targetBounds = Bounds(target);
    RECT inside;
    if (!IntersectRect(&inside, &placed, &targetBounds))
        return;
    const RECT cut{part.left + (inside.left - placed.left), part.top + (inside.top - placed.top),
                   part.left + (inside.right - placed.left), part.top + (inside.bottom - placed.top)};
    const POINT to{inside.left, inside.top};
    source.BlitSurface(target, &to, &cut, nullptr);
}

void CopySamePlace(CDrawSurface& source, const RECT& rect, CDrawSurface& target) {
    CopyClipped(source, rect, POINT{rect.left, rect.top}, target);
}

void CopyWhole(CDrawSurface& source, POINT at, CDrawSurface& target) {
    CopyClipped(source, Bounds(source), at, target);
}

} // namespace

void CEditorWnd::OnPaint() {
    if (!created_) {
        Default(); // validates; nothing can be drawn before the surfaces exist
        return;
    }
    PAINTSTRUCT paint{};
    HDC paintDC = ::BeginPaint(m_hWnd, &paint);
    const RECT dirty = paint.rcPaint;
    if (IsRectEmpty(&dirty)) {
        ::EndPaint(m_hWnd, &paint);
        return;
    }
    const bool viewChanged =
        view_.fullRedraw != 0 || view_.first != view_.paintedFirst || view_.second != view_.paintedSecond ||
        view_.startTick != view_.paintedStartTick || view_.endTick != view_.paintedEndTick;

    CopySamePlace(skinBackground_, dirty, backBuffer_);
    if (focused_)
        CopySamePlace(skinKnobs_, titleRect_, backBuffer_);
    if (Meets(dirty, measureRect_))
        PaintLabels();
    RECT gridPart;
    if (IntersectRect(&gridPart, &dirty, &editRect_)) {
        grid_.Draw(&backBuffer_, &gridPart);
        PaintPlayCursor();
    }
    if (scrollBar_)
        scrollBar_->Paint(&backBuffer_, &dirty);
    // The drop lists come last and so lie over everything else when opened.
    CSkinControl* const controls[] = {
        &nameList_,   &barOne_,      &barTwo_,        &barFour_,         &linkSwitch_,   &playSwitch_,
        &stopBtn_,    &recSwitch_,   &zoomInBtn_,     &zoomOutBtn_,      &onSwitch_,     &optionSwitch_,
        &randVolBtn_, &randRythBtn_, &shuffleSlider_, &veloSlider_,      &volumeSlider_, &distortionKnob_,
        &cutoffKnob_, &resoKnob_,    &panKnob_,       &distortionField_, &cutOffField_,  &resoField_,
        &panField_,   &pitchBtn_,    &volumeField_,   &veloField_,       &shuffleField_, &quantList_,
        &drumSets_,
    };
    for (CSkinControl* control : controls)
        control->Paint(&backBuffer_, &dirty);

    Present(paintDC, dirty);
    if (viewChanged) {
        view_.fullRedraw = 0;
        view_.paintedFirst = view_.first;
        view_.paintedSecond = view_.second;
        view_.paintedStartTick = view_.startTick;
        view_.paintedEndTick = view_.endTick;
    }
    ::EndPaint(m_hWnd, &paint);
}

// The cursor stands where the grid puts the notes of its tick; outside the view there is none.
void CEditorWnd::PaintPlayCursor() {
    const int x = grid_.TickToX(playCursorTick_.load());
    playCursorX_ = x == -1 ? int(editRect_.left) : x;
    if (x == -1)
        return;
    const RECT line{x, editRect_.top, x + 1, editRect_.bottom};
    backBuffer_.FillSolid(&line, kPlayCursorColour);
}

// A label over every beat from the view's start on: the framed bar number on the first beat of bars 1 to 4,
// the beat's fraction on the others; beats before tick 0 and bars after the fourth have no label.
void CEditorWnd::PaintLabels() {
    const TimingBlock timing = grid_.model.GetTiming();
    const int ticksPerBeat = timing.ticksPerBeat;
    const int beatsPerBar = timing.beatsPerBar;
    if (ticksPerBeat <= 0 || beatsPerBar <= 0)
        return;
    const int start = view_.startTick;
    int tick = start == 0 ? 0 : start + ticksPerBeat - start % ticksPerBeat;
    int beat = tick / ticksPerBeat;
    const int height = measureRect_.bottom - measureRect_.top;
    const int barTop = measureRect_.top + (height - barNumbers_[0].GetHeight()) / 2;
    const int beatTop = measureRect_.top + (height - beatLabels_[0].GetHeight()) / 2;
    for (; tick < view_.endTick; tick += ticksPerBeat, ++beat) {
        if (beat < 0)
            continue;
        const int x = grid_.TickToX(tick);
        if (beat % beatsPerBar == 0) {
            const int bar = beat / beatsPerBar;
            if (bar < kBarLabelCount)
                CopyWhole(barNumbers_[bar], POINT{x - barNumbers_[bar].GetWidth() / 2, barTop}, backBuffer_);
        } else {
            const int label = beat % 4 - 1;
            if (label >= 0 && label < kBeatLabelCount)
                CopyWhole(beatLabels_[label], POINT{x - beatLabels_[label].GetWidth() / 2, beatTop},
                          backBuffer_);
        }
    }
}

void CEditorWnd::Present(HDC paintDC, const RECT& dirty) {
    if (!gdiMode_ && primary_ != nullptr) {
        POINT screen{dirty.left, dirty.top};
        ClientToScreen(&screen);
        backBuffer_.BlitToDirectDraw(primary_, &screen, &dirty, nullptr);
        return;
    }
    const POINT at{dirty.left, dirty.top};
    backBuffer_.BlitToDC(CDC::FromHandle(paintDC), &at, &dirty, nullptr);
}
