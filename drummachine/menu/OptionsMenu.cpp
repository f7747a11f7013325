// The options menu as the editor shows it: the items of menu 684 with separator picture 340, Arial in 11 and
// 12 pixels, the skin's colours and the metronome tick. Editor window thread.
#include "drummachine/menu/OptionsMenu.h"

#include <cstring>

namespace {

constexpr BYTE kStringPrecision = 1;
constexpr BYTE kStrokeClipPrecision = 2;

constexpr int kNormalFontHeight = 11;
constexpr int kLargeFontHeight = 12;
constexpr COLORREF kBackground = RGB(25, 38, 55);
constexpr COLORREF kNormalText = RGB(133, 149, 255);
constexpr COLORREF kSelectedText = RGB(182, 222, 255);

} // namespace

LOGFONT OptionsMenuFont() {
    LOGFONT font{};
    font.lfHeight = -kNormalFontHeight;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = kStringPrecision;
    font.lfClipPrecision = kStrokeClipPrecision;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

BOOL PrepareOptionsMenu(COwnerDrawMenu& menu, bool metronomeOn) {
    const BOOL loaded = menu.LoadItems(kOptionsMenuResource, kMenuSeparatorBitmap);
    const LOGFONT font = OptionsMenuFont();
    menu.SetFonts(&font);
    menu.SetFontHeights(kNormalFontHeight, kLargeFontHeight);
    menu.SetBackColors(kBackground, kBackground);
    menu.SetTextColors(kNormalText, kSelectedText);
    menu.CheckMenuItem(ID_METRONOM, MF_BYCOMMAND | (metronomeOn ? MF_CHECKED : MF_UNCHECKED));
    return loaded;
}
