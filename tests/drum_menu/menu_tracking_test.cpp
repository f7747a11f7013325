// The options menu tracked as the editor shows it: the scripted choice reaches the owner as its command, the
// popup's items have the measured sizes, and the metronome item shows its mark only while ticked.
#include "CaseNames.h"
#include "drummachine/menu/OptionsMenu.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

// chosen is the id the popup handler answers with; commands lists the ids the owner must record,
// in order.
struct Choice {
    const char* name;
    UINT chosen;
    std::vector<UINT> commands;
};
void PrintTo(const Choice& c, std::ostream* out) {
    *out << c.name;
}

class OptionsChoice : public MenuResources, public testing::WithParamInterface<Choice> {};

// TrackPopupMenu must return nonzero exactly when a command is expected, and messages are pumped
// before the owner's record is read, so a command delivered by a posted message is counted as
// well.
TEST_P(OptionsChoice, ReachesTheOwnerAsItsCommand) {
    CommandWindow owner;
    COwnerDrawMenu menu;
    ASSERT_TRUE(PrepareOptionsMenu(menu, false));
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest&) { return GetParam().chosen; });
    EXPECT_EQ(menu.TrackPopupMenu(0, 300, 200, &owner) != FALSE, !GetParam().commands.empty());
    platform::PumpMessages();
    EXPECT_EQ(owner.commands, GetParam().commands);
}

// The last two rows answer 0 and 4242, an id that belongs to no item; in both, nothing reaches the
// owner and tracking returns FALSE.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsChoice,
                         testing::Values(Choice{"load_drumkit", ID_LOAD_DRUMKIT, {ID_LOAD_DRUMKIT}},
                                         Choice{"save_drumkit", ID_SAVE_DRUMKIT, {ID_SAVE_DRUMKIT}},
                                         Choice{"import_rhythm", ID_IMPORT_RHYTHM, {ID_IMPORT_RHYTHM}},
                                         Choice{"export_rhythm", ID_EXPORT_RHYTHM, {ID_EXPORT_RHYTHM}},
                                         Choice{"clear_rhythm", ID_CLEAR_RHYTHM, {ID_CLEAR_RHYTHM}},
                                         Choice{"metronom", ID_METRONOM, {ID_METRONOM}},
                                         Choice{"about", ID_APP_ABOUT, {ID_APP_ABOUT}},
                                         Choice{"cancelled", 0, {}}, Choice{"not_an_item", 4242, {}}),
                         casenames::RowName());

class ShownOptions : public MenuResources, public testing::WithParamInterface<bool> {};

// One item is measured up front; every non-separator item in the shown popup must have that width
// and height, separators must be 10 high, and the items must stack from top 0 with no gaps.
TEST_P(ShownOptions, PopupHasTheMeasuredItemsAndTheMarkFollowsTheMetronome) {
    const bool metronomeOn = GetParam();
    CommandWindow owner;
    COwnerDrawMenu menu;
    ASSERT_TRUE(PrepareOptionsMenu(menu, metronomeOn));
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, ID_LOAD_DRUMKIT, 0, 0, 0};
    menu.MeasureItem(&measure);
    platform::PopupMenuRequest shown;
    platform::Image pixels;
    // The popup is captured while it is still shown, and the handler answers 0 so no item is
    // chosen, which is why tracking returns FALSE.
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) {
        shown = request;
        EXPECT_TRUE(platform::CaptureWindow(request.popup, pixels, true));
        return UINT(0);
    });
    EXPECT_FALSE(menu.TrackPopupMenu(0, 300, 200, &owner));
    EXPECT_EQ(shown.position.x, 300);
    EXPECT_EQ(shown.owner, owner.m_hWnd);
    const auto& items = OptionsItems();
    ASSERT_EQ(shown.items.size(), items.size());
    // Each item's top must equal the previous item's bottom.
    LONG top = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].text);
        const RECT& rect = shown.items[i].rect;
        EXPECT_EQ(shown.items[i].id, items[i].id);
        EXPECT_EQ(rect.top, top);
        EXPECT_EQ(rect.right - rect.left, LONG(measure.itemWidth));
        EXPECT_EQ(rect.bottom - rect.top, items[i].id == 0 ? 10 : LONG(measure.itemHeight));
        top = rect.bottom;
    }
    // Position 7 is treated as the metronome item: its check flag must follow metronomeOn.
    const std::size_t metronome = 7;
    EXPECT_EQ((shown.items[metronome].flags & MF_CHECKED) != 0, metronomeOn);
    const RECT& rect = shown.items[metronome].rect;
    // The expected item is drawn on a canvas of the same size with a band of RGB(25, 38, 55) and
    // text of RGB(133, 149, 255) at height 11, led by "  > " when ticked or five spaces when not,
    // then compared pixel for pixel with the cropped capture.
    Canvas expected(rect.right - rect.left, rect.bottom - rect.top, 0);
    DrawExpectedItem(expected.dc(), {0, 0, rect.right - rect.left, rect.bottom - rect.top}, RGB(25, 38, 55),
                     RGB(133, 149, 255), 11, std::string(metronomeOn ? "  > " : "     ") + "&Metronom");
    EXPECT_TRUE(Crop(pixels, rect).pixels == expected.Pixels().pixels);
}

INSTANTIATE_TEST_SUITE_P(Metronome, ShownOptions, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "on" : "off"); });

// Loading fails because picture 341 is missing, yet tracking still shows a popup; it has no items,
// the handler's ID_METRONOM reaches nobody, and tracking returns FALSE.
TEST_F(MenuResources, MissingSeparatorPictureShowsAnEmptyPopup) {
    CommandWindow owner;
    COwnerDrawMenu menu;
    EXPECT_FALSE(menu.LoadItems(684, 341));
    // Starting at 99 makes the check fail if the handler is never called.
    std::size_t items = 99;
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) {
        items = request.items.size();
        return ID_METRONOM;
    });
    EXPECT_FALSE(menu.TrackPopupMenu(0, 0, 0, &owner));
    platform::PumpMessages();
    EXPECT_EQ(items, 0u);
    EXPECT_TRUE(owner.commands.empty());
}

} // namespace
