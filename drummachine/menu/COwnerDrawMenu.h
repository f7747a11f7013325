// The editor's options menu drawn in the skin's colours: a popup that copies the items of a menu resource as
// owner-drawn items, measures them with its own two fonts and draws each as coloured text on a coloured band,
// each separator as a stretched picture. Made, tracked and destroyed on the editor window's thread.
#pragma once

#include <memory>
#include <string>

#include "drummachine/graphics/CDIB.h"
#include "platform/framework_wnd.h"

class COwnerDrawMenu : public CMenu {
  public:
    // Creates the popup menu and a blank separator picture.
    COwnerDrawMenu();
    // Frees the separator picture; the base destroys the popup menu.
    ~COwnerDrawMenu() override;

    // Loads the separator picture (pictureId 0: none), sets the Arial fonts and appends the items of the
    // first submenu of the menu resource. FALSE, with nothing appended, when the picture or the menu is
    // missing.
    BOOL LoadItems(UINT menuId, UINT pictureId);
    // Both fonts become copies of the given one with the menu's two heights; the longest text is measured
    // again.
    void SetFonts(const LOGFONT* font);
    void SetFontHeights(int normal, int large);
    void SetBackColors(COLORREF normal, COLORREF selected);
    void SetTextColors(COLORREF normal, COLORREF selected);
    // An empty text appends a separator. The item keeps no text: drawing looks it up in the menu resource.
    BOOL AppendItem(UINT id, const std::string& text);
    // Widens the common item size to fit the text in either font; the size never shrinks.
    void MeasureText(const std::string& text);

    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void DrawItemText(CDC* dc, const std::string& text, RECT* rect, UINT state, BOOL large);

  private:
    // Each text is measured and drawn after this indent; a checked item puts its mark into it.
    static constexpr char kIndent[] = "     ";
    static constexpr char kCheckedIndent[] = "  > ";

    // The two heights into the two fonts, and the longest text measured again.
    void ApplyFontHeights();
    // The item's text as the menu resource has it; empty when the resource or the item is missing.
    std::string ResourceText(UINT id) const;
    void DrawPlainItem(CDC* dc, const std::string& text, RECT* rect, UINT state);

    UINT menuId_ = 0;
    COLORREF normalText_ = 0;
    COLORREF selectedText_ = 0;
    COLORREF selectedBack_ = 0x003000;
    COLORREF normalBack_ = 0x003000;
    int normalHeight_ = 11;
    int largeHeight_ = 11;
    int itemWidth_ = 5;
    int itemHeight_ = 10;
    std::string longestText_;
    std::unique_ptr<CDIB> separatorPicture_;
    LOGFONT normalFont_{};
    LOGFONT largeFont_{};
};
