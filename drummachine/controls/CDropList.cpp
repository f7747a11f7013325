// The drop list: item pictures prepared from the skin, the open list laid out by rows, and the two-click
// choice. Editor window thread only.
#include "drummachine/controls/CDropList.h"

#include <algorithm>

#include "drummachine/controls/ItemImages.h"

namespace {

// Left inset of item text in pixels, and the colour of the open list's frame.
constexpr int kTextLeft = 5;
constexpr COLORREF kListFrame = RGB(255, 255, 255);

// Copies a whole image with its top-left corner at the given point of the target.
void BlitWhole(CDrawSurface& image, CDrawSurface* target, POINT at) {
    image.BlitSurface(*target, &at, nullptr, nullptr);
}

} // namespace

CDropList::~CDropList() {
    ClearItems();
    titleImage.Release();
}

// Recomputed on every call into the mutable area_, so that a const method can hand out a pointer;
// it includes openRect even while the list is closed.
const RECT* CDropList::GetRect() const {
    UnionRect(&area_, &rect, &openRect);
    return &area_;
}

// A count of 0 makes Paint and ItemAt stop before they index the emptied vectors.
void CDropList::ClearItems() {
    texts.clear();
    closedImages.clear();
    rowImages.clear();
    rowLitImages.clear();
    title.clear();
    count = 0;
}

void CDropList::SetItems(int countIn, const char* const* textsIn, BOOL opensDownIn) {
    ClearItems();
    opensDown = opensDownIn;
    // A negative count means an empty list; the layout is redone before the pictures because it
    // depends on count.
    count = std::max(countIn, 0);
    LayOutOpenList();
    if (count > 0) {
        ItemFont font(CLIP_CHARACTER_PRECIS);
        const int width = RowWidth(), height = RowHeight();
        // The baseline margin is measured on the box's height but taken from a row's height.
        const int baseline = height - font.BaselineMargin(rect.bottom - rect.top);
        for (int i = 0; i < count; ++i) {
            texts.emplace_back(textsIn[i] != nullptr ? textsIn[i] : "");
            // Every item gets its three surfaces even when the skin images are missing, so Paint
            // can always index them by item.
            closedImages.push_back(std::make_unique<CDrawSurface>());
            rowImages.push_back(std::make_unique<CDrawSurface>());
            rowLitImages.push_back(std::make_unique<CDrawSurface>());
            if (offImage == nullptr || onImage == nullptr)
                continue;
            // Closed pictures are cut from the box's place in the off image, row pictures from
            // secondRect in the off and on images; text is drawn only on a picture that was made.
            const POINT box{rect.left, rect.top}, row{secondRect.left, secondRect.top};
            const struct {
                CDrawSurface& image;
                CDrawSurface& source;
                POINT from;
            } pieces[] = {{*closedImages.back(), *offImage, box},
                          {*rowImages.back(), *offImage, row},
                          {*rowLitImages.back(), *onImage, row}};
            for (const auto& piece : pieces)
                if (MakeItemImage(piece.image, *offImage, piece.source, piece.from, width, height))
                    DrawItemText(piece.image, font, texts.back(), kTextLeft, baseline);
        }
    }
    // A title's -1 also lands here, so after new items the first item shows instead of the title.
    if (selection < 0 || selection >= count)
        selection = 0;
    NotifyRedraw();
}

void CDropList::SetSelection(int index) {
    if (index < 0 || index >= count)
        return;
    selection = index;
    NotifyRedraw();
}

void CDropList::SetTitle(const char* text) {
    title = text != nullptr ? text : "";
    titleImage.Release();
    // The title picture is cut from the box's place; nullptr text leaves it bare.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (offImage != nullptr &&
        MakeItemImage(titleImage, *offImage, *offImage, {rect.left, rect.top}, width, height) &&
        text != nullptr) {
        ItemFont font(CLIP_CHARACTER_PRECIS);
        DrawItemText(titleImage, font, title, kTextLeft, height - font.BaselineMargin(height));
    }
    // -1 makes Paint show the title picture in the box.
    selection = -1;
    NotifyRedraw();
}

void CDropList::SetBounds(const RECT& area) {
    bounds = area;
    bounded = true;
    LayOutOpenList();
}

void CDropList::LayOutOpenList() {
    // An emptied list has no open area left over from its old items.
    const int height = std::max(RowHeight(), 1);
    rowsPerColumn = count;
    // Example: 12 items, rows 20 pixels high and 100 pixels between box and bounds give 5 rows per
    // column and 3 columns. With no room at all the clamp still keeps one row.
    if (bounded && count > 0) {
        const int room = opensDown ? bounds.bottom - rect.bottom : rect.top - bounds.top;
        rowsPerColumn = std::clamp(room / height, 1, count);
    }
    const int columns = rowsPerColumn > 0 ? (count + rowsPerColumn - 1) / rowsPerColumn : 1;
    const int listHeight = rowsPerColumn * RowHeight();
    const int listWidth = columns * ColumnWidth();
    openRect.left = rect.left;
    if (columns > 1) // further columns go to the right of the box, or as far to the left as they must
        openRect.left = std::max(bounds.left, std::min(int(rect.left), bounds.right - listWidth));
    openRect.right = openRect.left + listWidth;
    // Opening upward, the list ends at the box's top edge.
    openRect.top = opensDown ? rect.bottom : rect.top - listHeight;
    openRect.bottom = openRect.top + listHeight;
}

// Cells fill each column top to bottom before the next: with 5 rows, cell 7 is column 1, row 2.
POINT CDropList::CellOrigin(int cell) const {
    const int rows = std::max(rowsPerColumn, 1);
    return {openRect.left + cell / rows * ColumnWidth(), openRect.top + cell % rows * RowHeight()};
}

int CDropList::ItemAt(CPoint point) const {
    if (count <= 0 || !PtInRect(&openRect, point))
        return -1;
    // max(...,1) keeps a zero-width box from dividing by zero.
    const int column = (point.x - openRect.left) / std::max(ColumnWidth(), 1);
    const int item =
        column * rowsPerColumn + RowFromBottom(openRect.bottom, RowHeight(), rowsPerColumn, point.y);
    // Cells past the last item, in the empty end of the last column, answer -1.
    return item < count ? item : -1;
}

void CDropList::Paint(CDrawSurface* target, const RECT* clip) {
    if (target == nullptr || clip == nullptr)
        return;
    RECT visible;
    // The open list is drawn before the box; with count > 0, rowsPerColumn is at least 1, so the
    // divisions below are sound.
    if (isOpen && count > 0 && IntersectRect(&visible, &openRect, clip)) {
        for (int i = 0; i < count; ++i) {
            CDrawSurface& image = i == highlight ? *rowLitImages[std::size_t(i)] : *rowImages[std::size_t(i)];
            BlitWhole(image, target, CellOrigin(i));
        }
        // The empty end of the last column shows rows without items.
        const int columns = (count + rowsPerColumn - 1) / rowsPerColumn;
        // Empty cells get the plain row part of the off image.
        for (int cell = count; cell < columns * rowsPerColumn && offImage != nullptr; ++cell) {
            const POINT at = CellOrigin(cell);
            offImage->BlitSurface(*target, &at, &secondRect, nullptr);
        }
        target->FrameSolid(&openRect, kListFrame);
    }
    if (!Visible(clip, rect, visible))
        return;
    // A valid selection shows its closed picture and -1 the title picture; any other value only
    // copies the skin's box area.
    if (selection >= 0 && selection < count)
        BlitWhole(*closedImages[std::size_t(selection)], target, {rect.left, rect.top});
    else if (selection == -1)
        BlitWhole(titleImage, target, {rect.left, rect.top});
    else
        CopyArea(offImage, target, visible);
}

BOOL CDropList::OnLButtonDown(UINT, CPoint point) {
    // While open, a click in the box closes without choosing, and a click on a row chooses it and
    // tells the window. A click elsewhere is left to other controls and the list stays open.
    if (isOpen) {
        if (InBox(point)) {
            pressed = TRUE;
            isOpen = FALSE;
            NotifyRedraw();
        } else if (InList(point)) {
            selection = ItemAt(point);
            isOpen = FALSE;
            pressed = TRUE;
            NotifyChanged();
        } else {
            return FALSE;
        }
    } else {
        // While closed, only a click in the box opens the list.
        if (!InBox(point))
            return FALSE;
        pressed = TRUE;
        isOpen = TRUE;
        NotifyRedraw();
    }
    ShowCursorIfOther(cursorPressed);
    return TRUE;
}

BOOL CDropList::OnLButtonUp(UINT, CPoint point) {
    if (!pressed)
        return FALSE;
    ShowCursorIfOther(cursorHover);
    pressed = FALSE;
    // Releasing on the box or a row keeps the list open for the choosing click; releasing anywhere
    // else closes it.
    if (isOpen && !InList(point) && !InBox(point)) {
        isOpen = FALSE;
        NotifyRedraw();
    }
    return TRUE;
}

BOOL CDropList::OnMouseMove(UINT, CPoint point) {
    const bool inBox = InBox(point), inList = isOpen && InList(point);
    const bool handled = pressed || inBox || inList;
    if (pressed)
        ShowCursorIfOther(cursorPressed);
    else if (handled)
        ShowCursorIfOther(cursorHover);
    // Hovering a row highlights it; leaving both list and box closes the list, even while the
    // button is held.
    if (isOpen) {
        if (inList) {
            const int item = ItemAt(point);
            if (item != highlight) {
                highlight = item;
                NotifyRedraw();
            }
        } else if (!inBox) {
            isOpen = FALSE;
            NotifyRedraw();
        }
    }
    // TRUE while pressed or over the box or a row, so the window treats the move as this
    // control's.
    return handled;
}
