// Building the owner-drawn options popup: its items copied from a menu resource, its fonts and colours, and
// the one item size that fits the widest text. Editor window thread.
#include "drummachine/menu/COwnerDrawMenu.h"

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/menu/OptionsMenu.h"

namespace {

// Menu texts are read up to this many characters.
constexpr int kMaxItemText = 256;

std::string MenuString(const CMenu& menu, UINT id) {
    char text[kMaxItemText + 1] = {};
    menu.GetMenuString(id, text, kMaxItemText + 1, MF_BYCOMMAND);
    return text;
}

} // namespace

COwnerDrawMenu::COwnerDrawMenu() : separatorPicture_(std::make_unique<CDIB>()) {
    CreatePopupMenu();
}

COwnerDrawMenu::~COwnerDrawMenu() = default;

BOOL COwnerDrawMenu::LoadItems(UINT menuId, UINT pictureId) {
    if (pictureId != 0 && !separatorPicture_->LoadBitmapResource(MAKEINTRESOURCEA(WORD(pictureId))))
        return FALSE;
    const LOGFONT font = OptionsMenuFont();
    SetFonts(&font);
    menuId_ = menuId;
    CMenu resource;
    if (!resource.LoadMenu(menuId))
        return FALSE;
    // A resource without a submenu has no items to copy.
    const CMenu* options = resource.GetSubMenu(0);
    if (options == nullptr)
        return FALSE;
    const int count = options->GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        const UINT id = options->GetMenuItemID(position);
        AppendItem(id, MenuString(*options, id));
    }
    return resource.DestroyMenu();
}

void COwnerDrawMenu::SetFonts(const LOGFONT* font) {
    if (font == nullptr)
        return;
    normalFont_ = *font;
    largeFont_ = *font;
    ApplyFontHeights();
}

void COwnerDrawMenu::SetFontHeights(int normal, int large) {
    normalHeight_ = normal;
    largeHeight_ = large;
    ApplyFontHeights();
}

void COwnerDrawMenu::ApplyFontHeights() {
    normalFont_.lfHeight = -normalHeight_;
    largeFont_.lfHeight = -largeHeight_;
    MeasureText(longestText_);
}

void COwnerDrawMenu::SetBackColors(COLORREF normal, COLORREF selected) {
    normalBack_ = normal;
    selectedBack_ = selected;
}

void COwnerDrawMenu::SetTextColors(COLORREF normal, COLORREF selected) {
    normalText_ = normal;
    selectedText_ = selected;
}

std::string COwnerDrawMenu::ResourceText(UINT id) const {
    CMenu resource;
    if (!resource.LoadMenu(menuId_))
        return {};
    return MenuString(resource, id);
}

BOOL COwnerDrawMenu::AppendItem(UINT id, const std::string& text) {
    if (text.empty())
        return AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, id);
    MeasureText(text);
    return AppendMenu(MF_OWNERDRAW, id);
}

void COwnerDrawMenu::MeasureText(const std::string& text) {
    // The editor window's DC, or the screen's while there is no editor window: only the fonts matter.
    const CPulsatronApp* app = CPulsatronApp::Current();
    const HWND window = app != nullptr ? app->GetEditorHwnd() : nullptr;
    const HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    SetBkMode(dc, TRANSPARENT);
    const std::string shown = kIndent + text;
    for (const LOGFONT* font : {&normalFont_, &largeFont_}) {
        const HFONT created = CreateFontIndirect(font);
        const HGDIOBJ previous = SelectObject(dc, created);
        SIZE size{0, 0};
        if (GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &size) && size.cx > itemWidth_) {
            itemHeight_ = size.cy + 2;
            itemWidth_ = size.cx;
            longestText_ = text;
        }
        SelectObject(dc, previous);
        DeleteObject(created);
    }
    ReleaseDC(window, dc);
}
