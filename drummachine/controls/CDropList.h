// A skinned drop-down list: a box showing the selected item (or a title) that opens a list of every item
// under or above itself; choosing takes a click on the box and a click on a row. Editor window thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drummachine/controls/CSkinControl.h"

class CDropList : public CSkinControl {
  public:
    CDropList() = default;
    ~CDropList() override;

    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    void Paint(CDrawSurface* target, const RECT* clip) override;
    // The box and the open list's area, open or not.
    const RECT* GetRect() const override;

    // Replaces the items and prepares their pictures; the selection stays when it is still an item, else 0.
    void SetItems(int count, const char* const* texts, BOOL opensDown);
    void ClearItems();
    // Ignored for an index that is not an item.
    void SetSelection(int index);
    // Shows a text (nullptr: the bare box) with no item selected.
    void SetTitle(const char* text);
    // The area the open list must stay inside (the window's client area): rows that would pass its edge
    // go into further columns beside the first, so that every item can be seen and chosen. Without it the
    // list is one column however long.
    void SetBounds(const RECT& area);

    int GetCount() const { return count; }
    // The text of an item, 0 <= index < GetCount().
    const std::string& GetText(int index) const { return texts[std::size_t(index)]; }
    const std::string& GetTitle() const { return title; }
    BOOL IsOpen() const { return isOpen; }
    int GetHighlight() const { return highlight; }
    const RECT& GetOpenRect() const { return openRect; }

    int selection = -1; // read by the window after a change; -1 while the title shows

  private:
    using Images = std::vector<std::unique_ptr<CDrawSurface>>;
    int RowHeight() const { return secondRect.bottom - secondRect.top; }
    int RowWidth() const { return secondRect.right - secondRect.left; }
    bool InBox(CPoint point) const { return PtInRect(&rect, point) != FALSE; }
    bool InList(CPoint point) const { return ItemAt(point) != -1; }
    // The item under a point of the open list; -1 outside it and over the empty end of its last column.
    int ItemAt(CPoint point) const;
    // Lays out openRect: one column, or as many as the bounds ask for.
    void LayOutOpenList();
    int ColumnWidth() const { return rect.right - rect.left; }
    POINT CellOrigin(int cell) const;

    int highlight = -1;
    BOOL opensDown = TRUE;
    RECT openRect{-1, -1, -1, -1};
    int count = 0;
    int rowsPerColumn = 0;
    bool bounded = false;
    RECT bounds{0, 0, 0, 0};
    std::vector<std::string> texts;
    Images closedImages;
    Images rowImages;
    Images rowLitImages;
    std::string title;
    CDrawSurface titleImage;
    BOOL isOpen = FALSE;
    BOOL pressed = FALSE;
    mutable RECT area_{0, 0, 0, 0};
};
