// Pixels of drawn options items: band and text colours, the larger font of the selected item, the check mark,
// grey text, the text at the top-left corner, nothing for a focus change, and the stretched separator.
#include "CaseNames.h"
#include "drummachine/menu/OptionsMenu.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

// Fills every canvas and differs from every colour the tests expect, so pixels that keep it show
// where the menu drew nothing.
constexpr COLORREF kSentinel = RGB(1, 2, 3);
constexpr COLORREF kNormalBack = RGB(25, 38, 55);
constexpr COLORREF kSelectedBack = RGB(70, 20, 10);
constexpr COLORREF kNormalText = RGB(133, 149, 255);
constexpr COLORREF kSelectedText = RGB(182, 222, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// A 160 x 40 item set inside the 170 x 50 canvas, with a margin on each side.
constexpr RECT kItemRect{4, 3, 164, 43};

struct DrawCase {
    const char* name;
    UINT action;
    UINT state;
    bool draws;
};
void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawnMenu : public MenuResources {
  protected:
    void SetUp() override {
        MenuResources::SetUp();
        // Loads options menu 684 with bitmap 340 as the separator picture; MenuResources::SetUp
        // registers both.
        ASSERT_TRUE(menu.LoadItems(684, 340));
        // Normal items draw at height 11 and the selected one at 12, the heights the expected
        // drawing passes to DrawExpectedItem.
        menu.SetFontHeights(11, 12);
        menu.SetBackColors(kNormalBack, kSelectedBack);
        menu.SetTextColors(kNormalText, kSelectedText);
    }
    platform::Image Draw(UINT id, UINT action, UINT state, RECT rect = kItemRect) {
        Canvas canvas(170, 50, kSentinel);
        // For ODT_MENU the hwndItem field carries the menu handle; itemData is 0.
        DRAWITEMSTRUCT draw{ODT_MENU,    0,    id, action, state, reinterpret_cast<HWND>(menu.m_hMenu),
                            canvas.dc(), rect, 0};
        menu.DrawItem(&draw);
        return canvas.Pixels();
    }
    COwnerDrawMenu menu;
};

class ItemDrawing : public DrawnMenu, public testing::WithParamInterface<DrawCase> {};

TEST_P(ItemDrawing, MatchesTheBandAndTextTheStateAsks) {
    const DrawCase& c = GetParam();
    const platform::Image drawn = Draw(ID_METRONOM, c.action, c.state);
    Canvas expected(170, 50, kSentinel);
    // Selection picks the band and text colours. Grey replaces only the text colour, so a greyed
    // selected item keeps the selected band.
    const bool selected = (c.state & ODS_SELECTED) != 0;
    COLORREF text = selected ? kSelectedText : kNormalText;
    if (c.state & ODS_GRAYED)
        text = kGrey;
    const COLORREF band = selected ? kSelectedBack : kNormalBack;
    // A checked item gets "  > " before its caption and an unchecked one gets five spaces. The &
    // stays in the string because DrawText turns it into an underlined M.
    const std::string shown = std::string((c.state & ODS_CHECKED) ? "  > " : "     ") + "&Metronom";
    // Focus-only changes (ODA_FOCUS) are expected to leave the canvas untouched, all sentinel.
    if (c.draws)
        DrawExpectedItem(expected.dc(), kItemRect, band, text, selected ? 12 : 11, shown);
    const platform::Image want = expected.Pixels();
    ASSERT_EQ(drawn.pixels.size(), want.pixels.size());
    // Whole-canvas pixel equality also shows that nothing was drawn outside the item rectangle.
    EXPECT_TRUE(drawn.pixels == want.pixels);
    if (!c.draws)
        return;
    const platform::Image item = Crop(drawn, kItemRect);
    EXPECT_GT(CountColour(item, text), 0) << "text in its colour";
    // The text starts at the top: the lower half of a tall item is bare band.
    const RECT lowerHalf{0, 20, item.width, item.height};
    // 160 columns by the 20 rows from 20 to 39 make 3200 band pixels.
    EXPECT_EQ(CountColour(Crop(item, lowerHalf), band), item.width * (item.height - 20));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemDrawing,
    testing::Values(DrawCase{"whole_item_at_rest", ODA_DRAWENTIRE, 0, true},
                    DrawCase{"whole_item_selected", ODA_DRAWENTIRE, ODS_SELECTED, true},
                    DrawCase{"becomes_selected", ODA_SELECT, ODS_SELECTED, true},
                    DrawCase{"loses_the_selection", ODA_SELECT, 0, true},
                    DrawCase{"checked_at_rest", ODA_DRAWENTIRE, ODS_CHECKED, true},
                    DrawCase{"checked_and_selected", ODA_SELECT, ODS_SELECTED | ODS_CHECKED, true},
                    DrawCase{"grayed_at_rest", ODA_DRAWENTIRE, ODS_GRAYED, true},
                    DrawCase{"grayed_and_selected", ODA_DRAWENTIRE, ODS_SELECTED | ODS_GRAYED, true},
                    DrawCase{"focus_change_of_selected_item", ODA_FOCUS, ODS_SELECTED | ODS_FOCUS, false},
                    DrawCase{"focus_change_at_rest", ODA_FOCUS, 0, false}),
    casenames::RowName());

TEST_F(DrawnMenu, CheckMarkAndSelectionChangeThePicture) {
    const platform::Image plain = Draw(ID_METRONOM, ODA_DRAWENTIRE, 0);
    EXPECT_NE(plain.pixels, Draw(ID_METRONOM, ODA_DRAWENTIRE, ODS_CHECKED).pixels);
    // With the same band for both states, only the text can differ: the selected text colour and
    // the 12-pixel font.
    menu.SetBackColors(kNormalBack, kNormalBack);
    const platform::Image selected = Draw(ID_METRONOM, ODA_DRAWENTIRE, ODS_SELECTED);
    EXPECT_NE(plain.pixels, selected.pixels) << "same band: lighter text, taller font";
    // No pixel of the normal text colour remains after selection.
    EXPECT_EQ(CountColour(selected, kNormalText), 0);
    EXPECT_GT(CountColour(selected, kSelectedText), 0);
}

TEST_F(DrawnMenu, SeparatorIsTheWholePictureSqueezedIntoTheItem) {
    const RECT rect{10, 20, 130, 30};
    // Item id 0 draws as a separator, with the picture stretched to this 120 x 10 rectangle, so
    // the four corners carry the four quadrant colours.
    const platform::Image drawn = Draw(0, ODA_DRAWENTIRE, 0, rect);
    const platform::Image item = Crop(drawn, rect);
    EXPECT_EQ(item.ColorAt(0, 0), PictureColour(0, 0));
    EXPECT_EQ(item.ColorAt(item.width - 1, 0), PictureColour(kPictureWidth - 1, 0));
    EXPECT_EQ(item.ColorAt(0, item.height - 1), PictureColour(0, kPictureHeight - 1));
    EXPECT_EQ(item.ColorAt(item.width - 1, item.height - 1),
              PictureColour(kPictureWidth - 1, kPictureHeight - 1));
    // No band fill appears under the separator.
    EXPECT_EQ(CountColour(item, kNormalBack), 0);
    // A sentinel count equal to the pixels outside the rectangle means the separator covers its
    // rectangle fully and nothing outside it changed.
    EXPECT_EQ(CountColour(drawn, kSentinel), drawn.width * drawn.height - item.width * item.height);
}

TEST_F(MenuResources, SeparatorWithoutPictureIsTheBlankPicture) {
    COwnerDrawMenu menu;
    // Picture id 0 loads the same items with no separator picture.
    ASSERT_TRUE(menu.LoadItems(684, 0));
    EXPECT_EQ(menu.GetMenuItemCount(), int(OptionsItems().size()));
    Canvas canvas(40, 10, kSentinel);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, nullptr, canvas.dc(), {0, 0, 40, 10}, 0};
    menu.DrawItem(&draw);
    // All 40 x 10 = 400 pixels come out black.
    EXPECT_EQ(CountColour(canvas.Pixels(), RGB(0, 0, 0)), 400);
}

} // namespace
