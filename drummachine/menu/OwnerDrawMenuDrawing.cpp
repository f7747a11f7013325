// Sizing and drawing the owner-drawn options items while the popup is tracked: coloured text on a coloured
// band, the selected item in the larger font, separators as the stretched separator picture. Editor window
// thread, inside TrackPopupMenu.
#include "drummachine/menu/COwnerDrawMenu.h"

namespace {

constexpr UINT kSeparatorHeight = 10;
constexpr COLORREF kGrayedText = 0x808080;

void FillBand(CDC* dc, const RECT& rect, COLORREF colour) {
    CBrush brush(colour);
    dc->FillRect(&rect, &brush);
}

} // namespace

// Items whose ID is 0 are measured as separators, 10 pixels high. Every other item gets the one
// size MeasureText has widened to fit the widest text, so all text items share a width and a
// height.
void COwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (item == nullptr)
        return;
    item->itemWidth = UINT(itemWidth_);
    item->itemHeight = item->itemID == 0 ? kSeparatorHeight : UINT(itemHeight_);
}

void COwnerDrawMenu::DrawPlainItem(CDC* dc, const std::string& text, RECT* rect, UINT state) {
    FillBand(dc, *rect, normalBack_);
    const COLORREF previous = dc->SetTextColor(normalText_);
    DrawItemText(dc, text, rect, state, FALSE);
    dc->SetTextColor(previous);
}

void COwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr)
        return;
    RECT rect = item->rcItem;
    // A separator is a band in the normal background with the whole separator picture stretched
    // over the item rectangle.
    if (item->itemID == 0) {
        FillBand(dc, rect, normalBack_);
        CDIB& picture = *separatorPicture_;
        picture.DrawStretched(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                              picture.GetWidth(), picture.GetHeight());
        return;
    }
    // The text is looked up in the menu resource on every draw; it is empty when the resource or
    // the item is missing.
    const std::string text = ResourceText(item->itemID);
    dc->SetBkMode(TRANSPARENT);
    const UINT action = item->itemAction, state = item->itemState;
    const bool selected = (state & ODS_SELECTED) != 0;
    // A full draw paints the plain item first, so the selected branch below can paint over it.
    if (action & ODA_DRAWENTIRE)
        DrawPlainItem(dc, text, &rect, state);
    // A selection change only repaints one state: an item just selected gets the selected band and
    // the large font, for example, while an item just left gets the plain look again.
    if (selected && (action & (ODA_DRAWENTIRE | ODA_SELECT))) {
        dc->SetBkColor(selectedBack_);
        FillBand(dc, rect, selectedBack_);
        const COLORREF previous = dc->SetTextColor(selectedText_);
        DrawItemText(dc, text, &rect, state, TRUE);
        dc->SetTextColor(previous);
    }
    if (!selected && (action & ODA_SELECT))
        DrawPlainItem(dc, text, &rect, state);
}

void COwnerDrawMenu::DrawItemText(CDC* dc, const std::string& text, RECT* rect, UINT state, BOOL large) {
    if (dc == nullptr || rect == nullptr)
        return;
    dc->SetBkMode(TRANSPARENT);
    CFont font;
    font.CreateFontIndirect(large ? &largeFont_ : &normalFont_);
    CFont* previous = dc->SelectObject(&font);
    const std::string shown = ((state & ODS_CHECKED) ? kCheckedIndent : kIndent) + text;
    // Grayed text overrides the caller's colour. Callers restore their previous colour afterwards.
    if (state & ODS_GRAYED)
        dc->SetTextColor(kGrayedText);
    // Without DT_SINGLELINE the vertical centring does nothing: the text starts at the top-left corner.
    dc->DrawText(shown.c_str(), int(shown.size()), rect, DT_VCENTER);
    // The old font goes back before the local font is destroyed at the end of the scope.
    if (previous != nullptr)
        dc->SelectObject(previous);
}
