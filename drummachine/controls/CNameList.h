// A fixed vertical list whose rows are always shown and one of which is selected: the split names beside
// the pattern grid. Editor window thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drummachine/controls/CSkinControl.h"

class CNameList : public CSkinControl {
  public:
    CNameList() = default;
    ~CNameList() override;

    BOOL OnLButtonDblClk(UINT flags, CPoint point) override { return OnLButtonDown(flags, point); }
    BOOL OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseMove(UINT flags, CPoint point) override;
    void Paint(CDrawSurface* target, const RECT* clip) override;

    // Replaces the rows and prepares their pictures; the selection stays when it is still a row, else 0.
    void SetItems(int count, const char* const* texts);
    void ClearItems();
    // Ignored for an index that is not a row.
    void SetSelection(int index);

    int GetRowHeight() const { return rowHeight; }
    int GetCount() const { return count; }
    const std::string& GetText(int row) const { return texts[std::size_t(row)]; }

    int selection = 0; // read by the window after a change

  private:
    using Images = std::vector<std::unique_ptr<CDrawSurface>>;
    RECT RowRect(int row) const;
    // The row under a point; rows are counted up from the list's bottom edge.
    int RowAt(int y) const;

    int rowHeight = 0;
    int count = 0;
    std::vector<std::string> texts;
    Images litImages;
    Images images;
    BOOL pressed = FALSE;
};
