// The name list: row pictures prepared from both skin images with names shortened to fit, selection by
// pressing and dragging. Editor window thread only.
#include "drummachine/controls/CNameList.h"

#include <algorithm>

#include "drummachine/controls/ItemImages.h"

namespace {

// Left inset of a name inside its row.
constexpr int kTextLeft = 3;
constexpr int kTextRoom = 6; // the row width less this is the widest a name may be drawn

} // namespace

CNameList::~CNameList() {
    ClearItems();
}

void CNameList::ClearItems() {
    texts.clear();
    litImages.clear();
    images.clear();
    count = 0; // nothing left to paint or hit, also when the list is emptied at an unbind
}

RECT CNameList::RowRect(int row) const {
    return {rect.left, rect.top + row * rowHeight, rect.right, rect.top + (row + 1) * rowHeight};
}

void CNameList::SetItems(int countIn, const char* const* textsIn) {
    ClearItems();
    count = std::max(countIn, 0);
    if (count > 0) {
        // Rows share the height by integer division, with the leftover pixels at the bottom.
        // Example: 100 pixels and 6 names give 16-pixel rows and 4 spare pixels.
        rowHeight = (rect.bottom - rect.top) / count;
        ItemFont font(CLIP_STROKE_PRECIS);
        const int width = rect.right - rect.left;
        const int baseline = rowHeight - font.BaselineMargin(rowHeight);
        for (int i = 0; i < count; ++i) {
            texts.emplace_back(textsIn[i] != nullptr ? textsIn[i] : "");
            images.push_back(std::make_unique<CDrawSurface>());
            litImages.push_back(std::make_unique<CDrawSurface>());
            // Both pictures exist for every name even without skin images, so Paint can always
            // index them.
            if (offImage == nullptr || onImage == nullptr)
                continue;
            const RECT row = RowRect(i);
            const struct {
                CDrawSurface& image;
                CDrawSurface& source;
            } pieces[] = {{*images.back(), *offImage}, {*litImages.back(), *onImage}};
            for (const auto& piece : pieces)
                if (MakeItemImage(piece.image, *offImage, piece.source, {row.left, row.top}, width,
                                  rowHeight))
                    DrawItemText(piece.image, font, texts.back(), kTextLeft, baseline, width - kTextRoom);
        }
    }
    // The selection falls back to 0 when the new list no longer has that row.
    if (selection < 0 || selection >= count)
        selection = 0;
    NotifyRedraw();
}

void CNameList::SetSelection(int index) {
    if (index < 0 || index >= count)
        return;
    selection = index;
    NotifyRedraw();
}

int CNameList::RowAt(int y) const {
    return RowFromBottom(rect.bottom, rowHeight, count, y);
}

void CNameList::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (count < 1 || target == nullptr || !Visible(clip, rect, visible))
        return;
    for (int i = 0; i < count; ++i) {
        const RECT row = RowRect(i);
        // Rows outside the clip are skipped; the selected row uses its lit picture.
        if (!IntersectRect(&visible, &row, clip))
            continue;
        const POINT at{row.left, row.top};
        CDrawSurface& image = i == selection ? *litImages[std::size_t(i)] : *images[std::size_t(i)];
        image.BlitSurface(*target, &at, nullptr, nullptr);
    }
}

// A press selects the row under it at once and tells the window.
BOOL CNameList::OnLButtonDown(UINT, CPoint point) {
    if (!Contains(point))
        return FALSE;
    pressed = TRUE;
    selection = RowAt(point.y);
    ShowCursorIfOther(cursorPressed);
    NotifyChanged();
    return TRUE;
}

BOOL CNameList::OnMouseMove(UINT, CPoint point) {
    const bool inside = Contains(point);
    if (pressed)
        ShowCursorIfOther(cursorPressed);
    else if (inside)
        ShowCursorIfOther(cursorHover);
    // While held, dragging moves the selection to the row under the pointer, even outside the
    // list, and tells the window only when it changes.
    if (pressed) {
        const int row = RowAt(point.y);
        if (row != selection) {
            selection = row;
            NotifyChanged();
        }
    }
    return pressed || inside;
}

// Releasing only ends the drag: the selection was already reported, so only a redraw follows.
BOOL CNameList::OnLButtonUp(UINT, CPoint) {
    if (!pressed)
        return FALSE;
    ShowCursorIfOther(cursorHover);
    pressed = FALSE;
    NotifyRedraw();
    return TRUE;
}
