// The options popup built from the menu resource: its owner-drawn items, what stops the building, and the one
// item size that the widest text in either font gives.
#include <algorithm>

#include "CaseNames.h"
#include "drummachine/menu/OptionsMenu.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

using OptionsPopup = MenuResources;

// Loads menu 684 with separator picture 340 and checks each position against OptionsItems: the
// same id, the owner-drawn flag on every item, the separator flag exactly where the expected id is
// 0, and no text left in any item.
TEST_F(OptionsPopup, AreCopiedInOrderAsOwnerDrawnItemsWithoutTexts) {
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadItems(684, 340));
    const auto& expected = OptionsItems();
    ASSERT_EQ(menu.GetMenuItemCount(), int(expected.size()));
    for (int position = 0; position < int(expected.size()); ++position) {
        SCOPED_TRACE(expected[std::size_t(position)].text);
        const bool separator = expected[std::size_t(position)].id == 0;
        EXPECT_EQ(menu.GetMenuItemID(position), expected[std::size_t(position)].id);
        const UINT state = menu.GetMenuState(UINT(position), MF_BYPOSITION);
        EXPECT_TRUE(state & MF_OWNERDRAW);
        EXPECT_EQ((state & MF_SEPARATOR) != 0, separator);
        // Only the returned length is checked, and 0 means the item has no string; the "x" in the
        // buffer plays no part in the result.
        char text[8] = "x";
        EXPECT_EQ(menu.GetMenuString(UINT(position), text, sizeof text, MF_BYPOSITION), 0);
    }
}

// One way LoadItems can fail, named by the missing or unusable resource and the pair of ids passed
// to it.
struct LoadFailure {
    const char* name;
    UINT menuId;
    UINT pictureId;
};
// Printing only the name makes gtest show the row's name rather than a byte dump of the struct.
void PrintTo(const LoadFailure& c, std::ostream* out) {
    *out << c.name;
}

class LoadItemsFailure : public MenuResources, public testing::WithParamInterface<LoadFailure> {};

// A failed load must leave the menu with no items, not a partly built popup.
TEST_P(LoadItemsFailure, AnswersFalseAndLeavesTheMenuEmpty) {
    COwnerDrawMenu menu;
    EXPECT_FALSE(menu.LoadItems(GetParam().menuId, GetParam().pictureId));
    EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

// MenuResources registers 684, 340 and 686, so picture 341 and menu 685 are missing, while 686
// exists but has no submenu to copy.
INSTANTIATE_TEST_SUITE_P(Cases, LoadItemsFailure,
                         testing::Values(LoadFailure{"separator_picture_missing", 684, 341},
                                         LoadFailure{"menu_missing", 685, 340},
                                         LoadFailure{"menu_without_submenu", 686, 340}),
                         casenames::RowName());

// The item size by the rule: the five-space indent and the text in each font, widened only by a wider text,
// the height following the measurement that widened it last.
struct ItemSize {
    // The starting size before any text is measured; a text replaces it only once its measured
    // width is strictly greater than 5.
    int width = 5;
    int height = 10;
    std::string longest;
    // Measures the text behind five spaces of indent; only a strictly wider result replaces the
    // size, and the height then becomes the text height plus 2, so a text that merely equals the
    // width keeps the earlier height.
    void Widen(const std::string& text, int fontHeight) {
        const SIZE size = Extent("     " + text, fontHeight);
        if (size.cx > width) {
            width = size.cx;
            height = size.cy + 2;
            longest = text;
        }
    }
};

// Replays the measuring that loading is expected to do: the empty text first, then every
// non-separator text, all in the 11-pixel font.
ItemSize SizeAfterLoading() {
    ItemSize size;
    // The empty text measures the five spaces alone, so this widens the size only if they are
    // wider than 5 pixels in that font.
    size.Widen("", 11);
    for (const OptionsItem& item : OptionsItems())
        if (*item.text != '\0')
            size.Widen(item.text, 11);
    return size;
}

struct HeightsCase {
    const char* name;
    int normal, large; // 0: SetFontHeights not called
};
void PrintTo(const HeightsCase& c, std::ostream* out) {
    *out << c.name;
}

class ItemMeasure : public MenuResources, public testing::WithParamInterface<HeightsCase> {};

// After SetFontHeights, only the longest text found while loading is measured again in the normal
// and then the large height; the 8 and 8 row keeps the loaded size, while a larger font widens it
// and sets the height from whichever measurement widened it last.
TEST_P(ItemMeasure, EveryItemIsAsWideAsTheWidestTextAndSeparatorsAreTenHigh) {
    const HeightsCase& c = GetParam();
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadItems(684, 340));
    ItemSize expected = SizeAfterLoading();
    if (c.normal != 0) {
        menu.SetFontHeights(c.normal, c.large);
        // Copied because Widen assigns to expected.longest, so both calls measure the same text.
        const std::string longest = expected.longest;
        expected.Widen(longest, c.normal);
        expected.Widen(longest, c.large);
    }
    for (const OptionsItem& item : OptionsItems()) {
        SCOPED_TRACE(item.text);
        // Only the control type and the item id are filled in; width and height start at 0 so
        // MeasureItem must write both.
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, 0};
        menu.MeasureItem(&measure);
        EXPECT_EQ(int(measure.itemWidth), expected.width);
        // Separators (id 0) are 10 high whatever the fonts; every other item gets the one shared
        // size.
        EXPECT_EQ(int(measure.itemHeight), item.id == 0 ? 10 : expected.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemMeasure,
                         testing::Values(HeightsCase{"normal_font_only", 0, 0},
                                         HeightsCase{"editor_heights_11_12", 11, 12},
                                         HeightsCase{"much_larger_selected_font", 11, 20},
                                         HeightsCase{"larger_normal_font", 16, 11},
                                         HeightsCase{"smaller_fonts_keep_the_size", 8, 8}),
                         casenames::RowName());

// A fresh menu on each pass keeps the tick state of one pass out of the other; the load-drumkit
// item must stay unticked in both passes.
TEST_F(OptionsPopup, EditorSetUpTicksTheMetronomOnlyWhenItIsOn) {
    for (const bool on : {true, false}) {
        COwnerDrawMenu menu;
        EXPECT_TRUE(PrepareOptionsMenu(menu, on));
        EXPECT_EQ((menu.GetMenuState(ID_METRONOM, MF_BYCOMMAND) & MF_CHECKED) != 0, on);
        EXPECT_FALSE(menu.GetMenuState(ID_LOAD_DRUMKIT, MF_BYCOMMAND) & MF_CHECKED);
    }
}

} // namespace
