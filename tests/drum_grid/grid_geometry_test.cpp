// The pattern grid's geometry and keys: rows under the pointer, ticks <-> pixels at several zooms, panning,
// cursors, the Delete key, and areas or views too small to map.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "grid_rig.h"

namespace grid_test {
namespace {

// Rows lie 24 pixels apart from rect.top, and a row's strip runs from 1 to 23 pixels into it, so y
// = top + 24r is never in a row. Row 0's top pixel, top + 144 (the gap below row 5) and row 16's
// would-be strip start all give kNoGridRow, while top + 25 is already row 1.
TEST(GridRows, HitStripsAreTheMarkerHeightPlusOnePixelCentredInEachRow) {
    GridRig rig; // 24-pixel rows and a 22-pixel marker: each strip starts one pixel into its row
    const int top = rig.rect.top;
    const struct {
        const char* name;
        int y;
        int row;
    } cases[] = {
        {"AboveTheGrid", top - 1, kNoGridRow},
        {"RowTopPixelIsOutsideTheStrip", top, kNoGridRow},
        {"StripTop", top + 1, 0},
        {"StripBottom", top + 23, 0},
        {"NextStripTop", top + 25, 1},
        {"GapBelowRow5", top + 6 * 24, kNoGridRow},
        {"LastStripBottom", top + 15 * 24 + 23, 15},
        {"BelowTheLastRow", top + 16 * 24 + 1, kNoGridRow},
    };
    // All cases run in one test body, so the streamed name tells which y failed.
    for (const auto& c : cases)
        EXPECT_EQ(rig.grid->RowAt(c.y), c.row) << c.name;
}

using casenames::PrintTo;

// A view's first and last tick, both shown: OneBar ends at 1535, the last tick of a 1536-tick bar.
struct ZoomCase {
    const char* name;
    int start;
    int end;
};

class GridZoom : public ::testing::TestWithParam<ZoomCase> {};

// x of a tick as the play cursor places it: (t - start) / (span / drawn axis width) from the axis origin.
int ExpectedX(const GridRig& rig, int tick) {
    // The span is spread over the axis width less one pixel so that the end tick lands on the
    // axis's last pixel. With the default rectangle a 768-tick view gives 768 / 767 ticks per
    // pixel here, where GridRig's pointer mapping gives 1.
    const float ticksPerPixel = float(rig.view.endTick - rig.view.startTick) /
                                float(rig.rect.right - rig.rect.left - kHalfMarker - 1);
    // Offsets from the view start, not from tick 0, then truncates, so the start maps exactly onto
    // rect.left + kHalfMarker.
    return int(std::trunc(float(tick - rig.view.startTick) / ticksPerPixel)) + rig.rect.left + kHalfMarker;
}

// One tick either side of the view answers -1 rather than a clipped pixel.
TEST_P(GridZoom, TickToXPlacesTheViewOnTheAxisAndAnswersMinusOneOutside) {
    GridRig rig;
    rig.SetView(GetParam().start, GetParam().end);
    const int start = GetParam().start;
    const int end = GetParam().end;
    EXPECT_EQ(rig.grid->TickToX(start), rig.rect.left + kHalfMarker);
    EXPECT_EQ(rig.grid->TickToX(end), ExpectedX(rig, end));
    // Truncation can leave the end tick one pixel short of the rectangle's last column, so both
    // rect.right - 1 and rect.right - 2 are accepted.
    EXPECT_LE(rig.grid->TickToX(end), rig.rect.right - 1);
    EXPECT_GE(rig.grid->TickToX(end), rig.rect.right - 2);
    EXPECT_EQ(rig.grid->TickToX((start + end) / 2), ExpectedX(rig, (start + end) / 2));
    EXPECT_EQ(rig.grid->TickToX(start - 1), -1);
    EXPECT_EQ(rig.grid->TickToX(end + 1), -1);
}

// With quantize off nothing snaps, so the expected tick comes from PointerTick, the input mapping,
// not from the draw mapping; link off keeps it to one note.
TEST_P(GridZoom, APressWithQuantizeOffInsertsAtTheTickUnderThePointer) {
    GridRig rig;
    rig.grid->link = FALSE;
    rig.grid->model.SetQuantizeOn(0);
    rig.SetView(GetParam().start, GetParam().end);
    const int x = rig.rect.left + kHalfMarker + 100;
    rig.grid->OnLButtonDown(MK_LBUTTON, CPoint(x, rig.RowCentreY(4)));
    rig.grid->OnLButtonUp(0, CPoint(x, rig.RowCentreY(4)));
    EXPECT_EQ(rig.EngineNotes(), (std::vector<Note>{{4, rig.PointerTick(x)}}));
}

// Spans from 100 to 6143 ticks, so the axis runs from several pixels per tick (NarrowStretch) to
// about eight ticks per pixel (FourBars).
const ZoomCase kZooms[] = {
    {"OneBar", 0, 1535},
    {"ZoomedIn", 384, 1152},
    {"FourBars", 0, 6143},
    {"NarrowStretch", 1000, 1100},
};

INSTANTIATE_TEST_SUITE_P(Zooms, GridZoom, ::testing::ValuesIn(kZooms), casenames::RowName());

// The limit is the quantize spacing (96 ticks at division 4, 48 at 8) over 17; with quantize off
// it answers -1 for no limit.
TEST(GridZoomLimit, MarkersThreePixelsApartWithQuantizeOnNoLimitWithout) {
    GridRig rig;
    rig.grid->model.SetQuantizeDivision(4);
    EXPECT_FLOAT_EQ(rig.grid->GetMaxTicksPerPixel(), 96.0f / 17.0f);
    rig.grid->model.SetQuantizeDivision(8);
    EXPECT_FLOAT_EQ(rig.grid->GetMaxTicksPerPixel(), 48.0f / 17.0f);
    rig.grid->model.SetQuantizeOn(0);
    EXPECT_FLOAT_EQ(rig.grid->GetMaxTicksPerPixel(), -1.0f);
}

// The view is one tick per pixel, so a drag of dx pixels moves the start by -dx ticks: 200 + 100 =
// 300 and 200 - 50 = 150. 200 - 300 = -100 stops at 0, and 200 + 2000 stops at 1535, the rig's
// last tick, while the length stays 768.
TEST(GridPan, MovesTheViewByTheDragKeepingItsLengthWithinTheTickRange) {
    const struct {
        const char* name;
        int dx; // pointer movement in pixels
        int start;
    } cases[] = {
        {"DragLeftShowsLaterTicks", -100, 300},
        {"DragRightShowsEarlierTicks", 50, 150},
        {"NeverBeforeZero", 300, 0},
        {"NeverPastTheTickRange", -2000, 1535},
    };
    for (const auto& c : cases) {
        GridRig rig;
        rig.SetView(200, 968); // one tick per pixel
        // A Ctrl press in the gap below a row, where no note can be, starts a pan instead of a
        // selection.
        const CPoint press(rig.rect.left + 400, rig.GapY(3));
        ASSERT_TRUE(rig.grid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, press));
        EXPECT_EQ(rig.grid->GetMode(), GridModePan);
        // Cleared so that the check below shows the drag itself asked for a full redraw.
        rig.view.fullRedraw = 0;
        rig.grid->OnMouseMove(MK_LBUTTON, CPoint(press.x + c.dx, press.y));
        EXPECT_EQ(rig.view.startTick, c.start) << c.name;
        EXPECT_EQ(rig.view.endTick - rig.view.startTick, 768) << c.name;
        EXPECT_EQ(rig.view.fullRedraw, 1) << c.name;
        EXPECT_TRUE(rig.grid->OnLButtonUp(0, press));
    }
}

// At rig defaults tick 96 is a quantize position and 48 lies between two. The cursor shows what a
// press at the pointer would do, and returns to the system arrow on release.
TEST(GridCursors, ShowWhatAPressWouldDo) {
    GridRig rig;
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    auto point = [&](int tick, int y) { return CPoint(rig.XForTick(tick), y); };
    // Clears the cursor so that each check reads a cursor the grid set.
    SetCursor(nullptr);
    rig.grid->OnMouseMove(0, point(96, rig.RowCentreY(2)));
    EXPECT_EQ(GetCursor(), StandInResources::Cursor(kEditPointCursor)) << "on a quantize position";
    rig.grid->OnMouseMove(0, point(48, rig.RowCentreY(2)));
    EXPECT_EQ(GetCursor(), StandInResources::Cursor(kGridCursor)) << "between quantize positions";
    rig.grid->OnMouseMove(0, point(96, rig.GapY(2)));
    EXPECT_EQ(GetCursor(), StandInResources::Cursor(kGridCursor)) << "between rows";
    rig.grid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, point(96, rig.GapY(2)));
    EXPECT_EQ(GetCursor(), StandInResources::Cursor(kPanCursor)) << "pan";
    rig.grid->OnLButtonUp(0, point(96, rig.GapY(2)));
    EXPECT_EQ(GetCursor(), arrow) << "after a release";
    rig.grid->OnLButtonDown(MK_LBUTTON, point(96, rig.RowCentreY(2)));
    EXPECT_EQ(GetCursor(), StandInResources::Cursor(kPaintCursor)) << "paint";
    rig.grid->OnLButtonUp(0, point(96, rig.RowCentreY(2)));
    EXPECT_EQ(GetCursor(), arrow);
}

// Bit 14 of the key flags, the previous-key-state bit Windows sets on auto-repeated key-down
// messages.
constexpr UINT kRepeat = 0x4000;

// Ctrl counts as held from its OnKeyDown until its OnKeyUp. Every Delete is taken (TRUE), even one
// that removes nothing.
TEST(GridKeys, DeleteRemovesTheSelectionOnceCtrlDeleteEverything) {
    GridRig rig;
    rig.grid->link = FALSE;
    const std::vector<Note> pattern{{1, 0}, {1, 96}, {2, 384}, {5, 1536}};
    rig.Load(pattern);
    auto select = [&](int tick, int row) {
        rig.grid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint(rig.XForTick(tick), rig.RowCentreY(row)));
        rig.grid->OnLButtonUp(0, CPoint(rig.XForTick(tick), rig.RowCentreY(row)));
    };
    // Link is off, so only the note at 96 in row 1 is selected, not its copies in later bars.
    select(96, 1);
    EXPECT_TRUE(rig.grid->OnKeyDown(VK_DELETE, 1, kRepeat));
    EXPECT_EQ(rig.EngineNotes(), pattern) << "a held key acts once";
    EXPECT_TRUE(rig.grid->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(rig.EngineNotes(), (std::vector<Note>{{1, 0}, {2, 384}, {5, 1536}}));

    // The selection is already gone, so once Ctrl is released a plain Delete has nothing to
    // remove.
    EXPECT_TRUE(rig.grid->OnKeyDown(VK_CONTROL, 1, 0));
    EXPECT_TRUE(rig.grid->OnKeyUp(VK_CONTROL, 1, 0));
    EXPECT_TRUE(rig.grid->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_EQ(rig.EngineNotes().size(), 3u) << "Ctrl was released";

    EXPECT_TRUE(rig.grid->OnKeyDown(VK_CONTROL, 1, 0));
    EXPECT_TRUE(rig.grid->OnKeyDown(VK_DELETE, 1, 0));
    EXPECT_TRUE(rig.EngineNotes().empty());

    // Keys the grid does not handle, and the release of Delete, answer FALSE.
    EXPECT_FALSE(rig.grid->OnKeyDown('A', 1, 0));
    EXPECT_FALSE(rig.grid->OnKeyUp(VK_DELETE, 1, 0));
}

// The last note is loaded 10 ticks long instead of 24, so its note-off falls at 778.
TEST(GridKeys, CtrlDeleteAlsoRemovesALastNoteShorterThanTheEditorLength) {
    GridRig rig;
    rig.Load({{0, 0}, {3, 768}}, 10); // the last note-off lies 14 ticks before the note's editor end
    rig.grid->OnKeyDown(VK_CONTROL, 1, 0);
    rig.grid->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_TRUE(rig.EngineNotes().empty());
}

// With fixedLength the range is the last tick, 1535, even with a note at 2000. Without it the
// range is the pattern's extent: the last note-off, at 2000 + 24.
TEST(GridTickRange, FixedLengthUsesTheLastTickElseThePatternExtent) {
    GridRig rig;
    rig.Load({{0, 0}, {2, 2000}});
    EXPECT_EQ(rig.grid->GetTickRange(), 1535);
    rig.grid->fixedLength = FALSE;
    EXPECT_EQ(rig.grid->GetTickRange(), 2024);
    // Setting the last tick also moves the view end to it.
    rig.grid->SetLastTick(3071);
    EXPECT_EQ(rig.grid->GetLastTick(), 3071);
    EXPECT_EQ(rig.view.endTick, 3071);
    // With no instance bound the range is 1, not 0.
    rig.grid->SetInstance(nullptr);
    EXPECT_EQ(rig.grid->GetTickRange(), 1);
}

// Areas and views that have no pixel mapping: nothing is divided by zero (the sanitizer build checks).
TEST(GridDegenerate, AGridLowerThanSixteenPixelsStillAnswers) {
    // A grid only 10 pixels high, less than a pixel per row. Every y from 5 above to 5 below it
    // goes through a move, a press and a release, and RowAt must answer kNoGridRow or a row in
    // range.
    GridRig rig(RECT{10, 30, 600, 40});
    for (int y = 25; y < 45; ++y) {
        rig.grid->OnMouseMove(0, CPoint(50, y));
        rig.grid->OnLButtonDown(MK_LBUTTON, CPoint(50, y));
        rig.grid->OnLButtonUp(0, CPoint(50, y));
        const int row = rig.grid->RowAt(y);
        EXPECT_TRUE(row == kNoGridRow || (row >= 0 && row < kPatternRows)) << y;
    }
}

// A zero-span view: its single tick sits on the axis origin, the next is outside, and a Ctrl drag
// from a gap pans nothing.
TEST(GridDegenerate, AnEmptyViewMapsItsOneTickToTheAxisStart) {
    GridRig rig;
    rig.SetView(300, 300);
    EXPECT_EQ(rig.grid->TickToX(300), rig.rect.left + kHalfMarker);
    EXPECT_EQ(rig.grid->TickToX(301), -1);
    rig.grid->OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint(rig.rect.left + 100, rig.GapY(0)));
    rig.grid->OnMouseMove(MK_LBUTTON, CPoint(rig.rect.left + 50, rig.GapY(0)));
    EXPECT_EQ(rig.view.startTick, 300);
}

// A rectangle 6 pixels wide leaves no axis, so no tick maps to a pixel. A press still paints at
// tick 0 and, with link on by default, in all four bars.
TEST(GridDegenerate, AGridNarrowerThanItsMarginMapsNothing) {
    GridRig rig(RECT{10, 30, 16, 30 + 16 * 24});
    EXPECT_EQ(rig.grid->TickToX(0), -1);
    rig.grid->OnLButtonDown(MK_LBUTTON, CPoint(12, rig.RowCentreY(0)));
    rig.grid->OnMouseMove(MK_LBUTTON, CPoint(15, rig.RowCentreY(0)));
    rig.grid->OnLButtonUp(0, CPoint(15, rig.RowCentreY(0)));
    EXPECT_EQ(rig.EngineNotes(), (std::vector<Note>{{0, 0}, {0, 1536}, {0, 3072}, {0, 4608}}));
}

} // namespace
} // namespace grid_test
