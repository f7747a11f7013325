// The stretch of ticks the editor shows: keeping it within the zoom limits after every change, zooming in and
// out, and where a tick lies on the screen. Window thread.
#include <algorithm>

#include "drummachine/editor/CEditorWnd.h"
#include "drummachine/graphics/TruncToInt.h"

namespace {

// Zoom limits of our own: at least one tick per eighth of the grid's width (never an empty span), at most
// 64 times the longest pattern, which keeps every tick and pixel sum far inside an int.
constexpr int kLongestPattern = 6144;
constexpr int kWidestSpan = 64 * kLongestPattern;

} // namespace

void CEditorWnd::InvalidateViewRects() {
    if (m_hWnd == nullptr)
        return;
    ::InvalidateRect(m_hWnd, &measureRect_, TRUE);
    ::InvalidateRect(m_hWnd, &editRect_, TRUE);
}

void CEditorWnd::UpdateView() {
    if (view_.fullRedraw) {
        // No more ticks per pixel than keep the quantize markers apart (no limit without quantize).
        const float most = grid_.GetMaxTicksPerPixel();
        const int width = std::max(1, int(editRect_.right - editRect_.left));
        if (most >= 0.0f && (view_.endTick - view_.startTick) / width > most)
            view_.endTick = view_.startTick + TruncToInt(width * most);
        if (scrollBar_)
            scrollBar_->SyncFromView();
        InvalidateViewRects();
        view_.fullRedraw = 0;
    }
    visibleSpan_ = view_.endTick - view_.startTick;
}

void CEditorWnd::ZoomIn() {
    const int span = visibleSpan_;
    const int width = std::max(1, view_.width);
    const int narrowest = std::max(1, width / 8);
    if (span / 2 < narrowest)
        return;
    const int cursorTick = playCursorTick_.load();
    int start;
    if (cursorTick >= view_.startTick && cursorTick < view_.endTick) // the cursor keeps its place
        start = grid_.StartTickPlacing(cursorTick, playCursorX_.load(), span / 2);
    else
        start = view_.startTick + span / 4;
    view_.startTick = start;
    view_.endTick = start + span / 2;
    view_.fullRedraw = 1;
}

void CEditorWnd::ZoomOut() {
    const int span = visibleSpan_;
    if (span * 2 > kWidestSpan)
        return;
    view_.startTick -= span / 2;
    view_.endTick = view_.startTick + 2 * span;
    view_.fullRedraw = 1;
}
