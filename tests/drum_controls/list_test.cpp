// Drop list and name list: choosing with two clicks, rows hit from the list's far edge, what the closed box,
// the open list and the rows draw from which image, titles, fitted names, and lists without rows to hit.
#include "CaseNames.h"
#include "drummachine/controls/CDropList.h"
#include "drummachine/controls/CNameList.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

constexpr COLORREF kRowOff = RGB(0, 80, 0);     // a list row at rest, in the off image
constexpr COLORREF kRowOn = RGB(0, 0, 160);     // a highlighted list row, in the on image
constexpr RECT kBox{40, 70, 100, 82};           // 60 x 12
constexpr RECT kRowPicture{130, 140, 190, 152}; // the same size as the box
constexpr RECT kListBelow{40, 82, 100, 130};    // four rows of 12
constexpr RECT kListAbove{40, 22, 100, 70};
const char* const kQuantItems[] = {"no", "32", "16", "8"};
// A point inside kBox, where presses open and close the list.
constexpr int kBoxX = 50, kBoxY = 75;

// SetUp paints the row pictures into both images, so a drawn row shows kRowOff at rest or kRowOn
// when highlighted.
class ListTest : public SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        PaintRowPictures();
    }
    void PaintRowPictures() {
        Fill(off, kRowPicture, kRowOff);
        Fill(on, kRowPicture, kRowOn);
    }
    // The row picture rectangle is passed on so the list has a picture for its rows. Four items
    // are set, then the selection.
    void MakeDropList(CDropList& list, bool opensDown, int selection = 0) {
        Attach(list, kBox, &kRowPicture);
        list.SetItems(4, kQuantItems, opensDown);
        list.SetSelection(selection);
    }
    // Pixels of a rectangle that are not the given background.
    int Marked(RECT rect, COLORREF background) {
        // Example: a 60 x 12 box left entirely in the off colour gives 720 - 720 = 0.
        return (rect.right - rect.left) * (rect.bottom - rect.top) - Count(rect, background);
    }
};

using casenames::PrintTo;

// highlight is -1 when no row is highlighted.
struct DropCase {
    const char* name;
    bool opensDown;
    int start;
    std::vector<Step> steps;
    int selection;
    bool open;
    int highlight;
    std::vector<int> codes;
    Shown cursor;
};

// Rows are 12 px from the list's top edge, so row = (y - top) / 12. Downward list (top 82): y 82
// and 85 give row 0, y 100 row 1, y 110 row 2, y 129 row 3. Upward list (top 22): y 22 gives row
// 0, y 69 row 3. Opening, closing and a changed highlight report 0; a choice reports 1. Hovering
// rows 0, 0, 1 adds two reports, not three.
const DropCase kDropCases[] = {
    {"PressOnTheBoxOpens", true, 0, {Press(kBoxX, kBoxY)}, 0, true, -1, {0}, Shown::Pressed},
    {"PressWithoutButtonFlagStillOpens",
     true,
     0,
     {Press(kBoxX, kBoxY, TRUE, 0)},
     0,
     true,
     -1,
     {0},
     Shown::Pressed},
    {"ReleaseOnTheBoxKeepsItOpen",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY)},
     0,
     true,
     -1,
     {0},
     Shown::Hover},
    {"ReleaseOverTheListDoesNotChoose",
     true,
     0,
     {Press(kBoxX, kBoxY), Drag(50, 110), Release(50, 110)},
     0,
     true,
     2,
     {0, 0},
     Shown::Hover},
    {"SecondPressOnARowChoosesIt",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 110), Release(50, 110)},
     2,
     false,
     -1,
     {0, 1},
     Shown::Hover},
    {"TopPixelRowChoosesTheFirstItem",
     true,
     3,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 82)},
     0,
     false,
     -1,
     {0, 1},
     Shown::Pressed},
    {"BottomPixelRowChoosesTheLastItem",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(99, 129)},
     3,
     false,
     -1,
     {0, 1},
     Shown::Pressed},
    {"ChoosingTheSelectedItemAgainStillReports",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 85)},
     0,
     false,
     -1,
     {0, 1},
     Shown::Pressed},
    {"MovingOffBothClosesWithoutAChoice",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Hover(150, 20, FALSE)},
     0,
     false,
     -1,
     {0, 0},
     Shown::Hover},
    {"MovingOverTheListHighlightsEachRowOnce",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Hover(50, 85, TRUE), Hover(60, 90, TRUE),
      Hover(50, 100, TRUE)},
     0,
     true,
     1,
     {0, 0, 0},
     Shown::Hover},
    {"PressElsewhereWhileOpenIsNotTaken",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(150, 20, FALSE), Press(50, 130, FALSE)},
     0,
     true,
     -1,
     {0},
     Shown::Hover},
    {"PressOnTheBoxWhileOpenClosesIt",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(kBoxX, kBoxY), Release(kBoxX, kBoxY)},
     0,
     false,
     -1,
     {0, 0},
     Shown::Hover},
    {"DoubleClickOnTheBoxClosesItAgain",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), DoubleClick(kBoxX, kBoxY), Release(kBoxX, kBoxY)},
     0,
     false,
     -1,
     {0, 0},
     Shown::Hover},
    {"ReleaseAwayFromBothClosesTheList",
     true,
     0,
     {Press(kBoxX, kBoxY), Release(150, 20)},
     0,
     false,
     -1,
     {0, 0},
     Shown::Hover},
    {"IdleMoveOverTheBoxShowsTheHoverCursor",
     true,
     0,
     {Hover(kBoxX, kBoxY, TRUE)},
     0,
     false,
     -1,
     {},
     Shown::Hover},
    {"IdleMoveElsewhereIsNotTaken", true, 0, {Hover(50, 100, FALSE)}, 0, false, -1, {}, Shown::Unchanged},
    {"UpwardListTopPixelRowChoosesTheFirstItem",
     false,
     3,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 22)},
     0,
     false,
     -1,
     {0, 1},
     Shown::Pressed},
    {"UpwardListBottomPixelRowChoosesTheLastItem",
     false,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 69)},
     3,
     false,
     -1,
     {0, 1},
     Shown::Pressed},
    {"UpwardListHasNothingBelowTheBox",
     false,
     0,
     {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 90, FALSE)},
     0,
     true,
     -1,
     {0},
     Shown::Hover},
};

class DropSequence : public ListTest, public testing::WithParamInterface<DropCase> {};

// The list starts with c.start selected, is driven through the steps, and is then checked on all
// five outcomes.
TEST_P(DropSequence, SelectionOpennessCodesAndCursor) {
    const DropCase& c = GetParam();
    CDropList list;
    MakeDropList(list, c.opensDown, c.start);
    Run(list, c.steps);
    EXPECT_EQ(list.selection, c.selection);
    EXPECT_EQ(bool(list.IsOpen()), c.open);
    EXPECT_EQ(list.GetHighlight(), c.highlight);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
}

INSTANTIATE_TEST_SUITE_P(DropList, DropSequence, testing::ValuesIn(kDropCases), RowName());

// The open rectangle is 12 px per item next to the box, and GetRect covers the box and that list
// together. With two items the list spans 82..106.
TEST_F(ListTest, OpenListIsCountRowsHighAndAsWideAsTheBox) {
    CDropList down, up;
    MakeDropList(down, true);
    MakeDropList(up, false);
    EXPECT_EQ(Text(down.GetOpenRect()), Text(kListBelow));
    EXPECT_EQ(Text(*down.GetRect()), Text({40, 70, 100, 130}));
    EXPECT_EQ(Text(up.GetOpenRect()), Text(kListAbove));
    EXPECT_EQ(Text(*up.GetRect()), Text({40, 22, 100, 82}));
    const char* two[] = {"a", "b"};
    down.SetItems(2, two, TRUE);
    EXPECT_EQ(Text(down.GetOpenRect()), Text({40, 82, 100, 106}));
}

class DropPicture : public ListTest, public testing::WithParamInterface<SurfaceKind> {};

// Row 1 is highlighted by the hover at y 100, so it comes from the on image and the others from
// the off image.
TEST_P(DropPicture, OpenRowsFromTheirImagesInAFrameAndTheBoxWithItsItem) {
    MakeSkin(GetParam());
    PaintRowPictures();
    CDropList list;
    MakeDropList(list, true, 1);
    Run(list, {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Hover(50, 100, TRUE)});
    PaintAll(list);
    for (int row = 0; row < 4; ++row) {
        const int y = kListBelow.top + row * 12;
        const COLORREF background = row == 1 ? kRowOn : kRowOff;
        // Text starts 5 pixels in; the frame takes the outer pixel.
        EXPECT_EQ(Count({41, y + 1, 44, y + 11}, background), 30) << row;
        EXPECT_EQ(Count({85, y + 1, 99, y + 11}, background), 140) << row;
        EXPECT_GT(Marked({44, y + 1, 85, y + 11}, background), 0) << row;
    }
    // The white frame's top and bottom lines are 60 px each and its sides 48 px each, enclosing
    // the four rows (82..129).
    EXPECT_EQ(Count({40, 82, 100, 83}, kWhite), 60);
    EXPECT_EQ(Count({40, 129, 100, 130}, kWhite), 60);
    EXPECT_EQ(Count({40, 82, 41, 130}, kWhite), 48);
    EXPECT_EQ(Count({99, 82, 100, 130}, kWhite), 48);
    // The box: the off picture of the box with the item's text from 5 pixels in.
    EXPECT_EQ(Count({40, 70, 44, 82}, kOff), 48);
    EXPECT_GT(Marked(kBox, kOff), 0);
    // Drawn area: the box plus four rows, five 60 x 12 blocks in all.
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight - 60 * 12 * 5);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DropPicture, testing::Values(SurfaceKindGdi, SurfaceKindDirectDraw),
                         KindName());

TEST_F(ListTest, EachItemDrawsItsOwnTextAndATitleShowsWithNoSelection) {
    CDropList list;
    MakeDropList(list, true);
    std::vector<std::vector<COLORREF>> boxes;
    // The target is cleared before each paint so every capture shows only the box just drawn.
    auto paintBox = [&] {
        ClearTarget();
        PaintAll(list);
        std::vector<COLORREF> pixels;
        for (int y = kBox.top; y < kBox.bottom; ++y)
            for (int x = kBox.left; x < kBox.right; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    };
    for (int item = 0; item < 4; ++item) {
        list.SetSelection(item);
        boxes.push_back(paintBox());
    }
    // Each pair of selections must draw different pixels, so each item draws its own text.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(boxes[std::size_t(a)], boxes[std::size_t(b)]) << a << " " << b;

    listener.Clear();
    // A title clears the selection to -1 and draws text that differs from every item's.
    list.SetTitle("Breaks");
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(list.GetTitle(), "Breaks");
    const std::vector<COLORREF> title = paintBox();
    EXPECT_GT(Marked(kBox, kOff), 0);
    for (const std::vector<COLORREF>& box : boxes)
        EXPECT_NE(box, title);
    // Without a title or a selection the box shows only the off image, all 720 pixels.
    list.SetTitle(nullptr);
    paintBox();
    EXPECT_EQ(Count(kBox, kOff), 60 * 12);

    list.SetSelection(4);
    list.SetSelection(-1);
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0}));
    // New items keep a selection that is still an item; a title (or a lost item) gives way to the first.
    list.SetItems(4, kQuantItems, TRUE);
    EXPECT_EQ(list.selection, 0);
    list.SetSelection(3);
    list.SetItems(4, kQuantItems, TRUE);
    EXPECT_EQ(list.selection, 3);
    list.SetItems(2, kQuantItems, TRUE);
    EXPECT_EQ(list.selection, 0);
}

// Emptying the items keeps selection 0 and the count at 0. A press then draws no list, only the
// box's off picture.
TEST_F(ListTest, WithoutItemsTheBoxShowsOnlyTheSkin) {
    CDropList list;
    MakeDropList(list, true, 2);
    list.SetItems(0, nullptr, TRUE);
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(list.GetCount(), 0);
    Run(list, {Press(kBoxX, kBoxY)});
    PaintAll(list);
    EXPECT_EQ(Count(kBox, kOff), 60 * 12);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight - 60 * 12);
}

// A list emptied after having items, or one whose skin gives no row picture, has no rows: pressing where
// rows would be chooses nothing.
struct NoRowsCase {
    const char* name;
    bool rowPicture;
    int items;
};

const NoRowsCase kNoRowsCases[] = {
    {"EmptiedList", true, 0},
    {"NoRowPicture", false, 4},
};

class DropWithoutRows : public ListTest, public testing::WithParamInterface<NoRowsCase> {};

// Both ways the open rectangle is empty, so presses at y 82 and y 100 hit nothing. At the end the
// list is closed and the selection is still 0.
TEST_P(DropWithoutRows, PressesBesideTheBoxChooseNothing) {
    const NoRowsCase& c = GetParam();
    CDropList list;
    if (c.rowPicture)
        MakeDropList(list, true);
    else
        Attach(list, kBox);
    list.SetItems(c.items, kQuantItems, TRUE);
    EXPECT_TRUE(IsRectEmpty(&list.GetOpenRect()));
    Run(list, {Press(kBoxX, kBoxY), Release(kBoxX, kBoxY), Press(50, 82, FALSE), Press(50, 100, FALSE),
               Hover(50, 83, FALSE)});
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0}));
    EXPECT_FALSE(list.IsOpen());
    EXPECT_EQ(list.selection, 0);
}

INSTANTIATE_TEST_SUITE_P(DropList, DropWithoutRows, testing::ValuesIn(kNoRowsCases), RowName());

// ---- Name list: four rows of 16 pixels ----

constexpr RECT kNames{140, 0, 200, 64};
// Four names in 64 px give rows of 16: y 5 is row 0, y 20 row 1, y 40 and 41 row 2, y 60 and 63
// row 3.
const char* const kSplitNames[] = {"Kick", "Snare", "Hat", "Clap"};

struct NameCase {
    const char* name;
    std::vector<Step> steps;
    int selection;
    std::vector<int> codes;
    Shown cursor;
};

// A press always reports 1, even on the selected row. A drag reports 1 only when it enters another
// row (y 41 stays in row 2 and adds nothing), and the release reports 0. Drags beyond the ends
// clamp to row 3 or row 0.
const NameCase kNameCases[] = {
    {"PressSelectsTheRowAndReports", {Press(150, 20)}, 1, {1}, Shown::Pressed},
    {"PressOnTheSelectedRowStillReports", {Press(150, 5)}, 0, {1}, Shown::Pressed},
    {"PressWithoutButtonFlagStillSelects", {Press(150, 40, TRUE, 0)}, 2, {1}, Shown::Pressed},
    {"BottomPixelRowIsTheLastRow", {Press(199, 63)}, 3, {1}, Shown::Pressed},
    {"DragSelectsEachRowPassedAndReportsEach",
     {Press(150, 5), Drag(150, 20), Drag(150, 40), Drag(150, 41), Drag(150, 60), Release(150, 60)},
     3,
     {1, 1, 1, 1, 0},
     Shown::Hover},
    {"DragBeyondTheEndsSelectsTheLastOrFirstRow",
     {Press(150, 40), Drag(150, 300), Drag(150, -50), Drag(500, -50), Release(500, -50)},
     0,
     {1, 1, 1, 0},
     Shown::Hover},
    {"DoubleClickActsAsPress",
     {Press(150, 20), Release(150, 20), DoubleClick(150, 40), Release(150, 40)},
     2,
     {1, 0, 1, 0},
     Shown::Hover},
    {"IdleMoveOverTheListIsTakenAndChangesNothing", {Hover(150, 20, TRUE)}, 0, {}, Shown::Hover},
    {"IdleMoveElsewhereIsNotTaken", {Hover(100, 20, FALSE)}, 0, {}, Shown::Unchanged},
    {"ReleaseWithoutPressIsNotTaken", {Release(150, 20, FALSE)}, 0, {}, Shown::Unchanged},
    {"PressOutsideIsNotTaken",
     {Press(139, 20, FALSE), Press(200, 20, FALSE), Press(150, 64, FALSE)},
     0,
     {},
     Shown::Unchanged},
};

class NameSequence : public ListTest, public testing::WithParamInterface<NameCase> {};

// A fresh name list of four names starts with row 0 selected.
TEST_P(NameSequence, SelectionCodesAndCursor) {
    const NameCase& c = GetParam();
    CNameList list;
    Attach(list, kNames);
    list.SetItems(4, kSplitNames);
    Run(list, c.steps);
    EXPECT_EQ(list.selection, c.selection);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
}

INSTANTIATE_TEST_SUITE_P(NameList, NameSequence, testing::ValuesIn(kNameCases), RowName());

class NamePicture : public ListTest, public testing::WithParamInterface<SurfaceKind> {};

// The clip covers y 16..40. Row 2 (32..48) lies partly inside it yet is drawn whole: its 2-pixel
// left strip counts all 16 lines. Rows 0 and 3 stay blank.
TEST_P(NamePicture, SelectedRowFromTheOnImageOthersFromTheOffImage) {
    MakeSkin(GetParam());
    CNameList list;
    Attach(list, kNames);
    list.SetItems(4, kSplitNames);
    list.SetSelection(2);
    const RECT rowsOneToTwo{140, 16, 200, 40};
    list.Paint(&target, &rowsOneToTwo);
    for (int row = 0; row < 4; ++row) {
        const RECT whole{140, row * 16, 200, row * 16 + 16};
        if (row == 0 || row == 3) {
            EXPECT_EQ(Count(whole, kBlank), 60 * 16) << row; // outside the clip
            continue;
        }
        const COLORREF background = row == 2 ? kOn : kOff;
        EXPECT_EQ(Count({140, whole.top, 142, whole.bottom}, background), 32) << row;
        EXPECT_GT(Marked(whole, background), 0) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, NamePicture, testing::Values(SurfaceKindGdi, SurfaceKindDirectDraw),
                         KindName());

TEST_F(ListTest, NameWiderThanTheListIsShortenedFromItsEnd) {
    // The expected fit is the widest beginning of the name no wider than 54 px, the 60 px list
    // less 6.
    const std::string longName = "Very Long Split Name";
    // The widest beginning of the name that fits in the list's width less 6, measured in the list's font.
    std::string fitted = longName;
    {
        CFont font;
        font.Attach(CreateFont(-11, 0, 0, 0, 800, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                               CLIP_STROKE_PRECIS, PROOF_QUALITY, 4, "Arial"));
        CDC* dc = target.GetDC();
        CFont* previous = dc->SelectObject(&font);
        SIZE size{};
        // Characters are dropped from the end until the text measures 54 px or less, or nothing is
        // left.
        while (!fitted.empty() &&
               (GetTextExtentPoint32(dc->m_hDC, fitted.c_str(), int(fitted.size()), &size), size.cx > 54))
            fitted.pop_back();
        dc->SelectObject(previous);
        target.ReleaseDC(dc);
    }
    ASSERT_FALSE(fitted.empty());
    ASSERT_LT(fitted.size(), longName.size());

    auto paintFirstRow = [&](const std::string& name) {
        CNameList list;
        Attach(list, kNames);
        const char* names[] = {name.c_str(), "b", "c", "d"};
        list.SetItems(4, names);
        list.SetSelection(1);
        ClearTarget();
        PaintAll(list);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = kNames.left; x < kNames.right; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    };
    // The long name must draw exactly like its fitted beginning, while one character fewer must
    // draw differently, so the list keeps the widest prefix that fits.
    EXPECT_EQ(paintFirstRow(longName), paintFirstRow(fitted));
    EXPECT_NE(paintFirstRow(longName), paintFirstRow(fitted.substr(0, fitted.size() - 1)));
}

TEST_F(ListTest, NameListKeepsItsSelectionOnlyWhileItIsARow) {
    CNameList list;
    Attach(list, kNames);
    list.SetItems(4, kSplitNames);
    // Selections 4 and -1 are not rows, so 3 stays.
    list.SetSelection(3);
    list.SetSelection(4);
    list.SetSelection(-1);
    EXPECT_EQ(list.selection, 3);
    list.SetItems(4, kSplitNames);
    EXPECT_EQ(list.selection, 3);
    // With two names the 64 px list has rows of 32, and selection 3 falls back to 0.
    list.SetItems(2, kSplitNames);
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(list.GetRowHeight(), 32);
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0, 0, 0}));

    // With no items nothing at all is painted.
    list.SetItems(0, nullptr);
    PaintAll(list);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

// A list section missing from the skin leaves a 10 x 10 list for 16 names: rows less than a pixel high.
TEST_F(ListTest, NameListLowerThanItsRowCountStillTakesPresses) {
    CNameList list;
    Attach(list, {140, 0, 150, 10});
    const char* names[16] = {};
    list.SetItems(16, names);
    // 10 / 16 rounds down to a row height of 0.
    EXPECT_EQ(list.GetRowHeight(), 0);
    // Even with rows under a pixel high, presses and drags select rows; a drag below the list
    // clamps to the last row, 15.
    Run(list, {Press(145, 5), Drag(145, 9), Drag(145, 50), Release(145, 50)});
    EXPECT_EQ(list.selection, 15);
    EXPECT_EQ(listener.codes, (std::vector<int>{1, 1, 1, 0}));
    // A row height of 0 draws nothing.
    PaintAll(list);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

} // namespace
