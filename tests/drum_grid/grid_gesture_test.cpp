// Mouse gestures on the pattern grid: what a press, a drag and a release add to, erase from and select in the
// bound instance's pattern, with link and quantize settings.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "grid_rig.h"

namespace grid_test {
namespace {

// One mouse event in a gesture script, placed by tick and row rather than by pixel.
struct Step {
    enum Kind { Down, Move, Up, DoubleClick } kind;
    int tick;
    int row;
    bool gap = false; // y in the gap below the row's hit strip instead of the row's centre
    // Modifier keys; RunSteps adds MK_LBUTTON to every step except a release.
    UINT flags = 0;
};

// Press and move helpers take modifiers; Release and DoubleClick never do.
Step Press(int tick, int row, UINT flags = 0) {
    return {Step::Down, tick, row, false, flags};
}
Step PressInGap(int tick, int row, UINT flags = 0) {
    return {Step::Down, tick, row, true, flags};
}
Step MoveTo(int tick, int row, UINT flags = 0) {
    return {Step::Move, tick, row, false, flags};
}
Step MoveInGap(int tick, int row, UINT flags = 0) {
    return {Step::Move, tick, row, true, flags};
}
Step Release(int tick, int row) {
    return {Step::Up, tick, row};
}
Step DoubleClick(int tick, int row) {
    return {Step::DoubleClick, tick, row};
}

void RunSteps(GridRig& rig, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // x is the column whose pointer tick is nearest the step's tick, so a step can land a tick
        // or two off when a pixel spans more than one tick.
        const CPoint point(rig.XForTick(step.tick), step.gap ? rig.GapY(step.row) : rig.RowCentreY(step.row));
        switch (step.kind) {
        case Step::Down:
            rig.grid->OnLButtonDown(step.flags | MK_LBUTTON, point);
            break;
        case Step::Move:
            rig.grid->OnMouseMove(step.flags | MK_LBUTTON, point);
            break;
        // The release carries no MK_LBUTTON, since the button is up by then.
        case Step::Up:
            rig.grid->OnLButtonUp(step.flags, point);
            break;
        case Step::DoubleClick:
            rig.grid->OnLButtonDblClk(step.flags | MK_LBUTTON, point);
            break;
        }
    }
}

// Copies each tick into all four 1536-tick bars, e.g. InEveryBar(3, {0}) gives row 3 at 0, 1536,
// 3072 and 4608. With a single row, sorting by start matches the row-then-start order of
// EngineNotes.
std::vector<Note> InEveryBar(int row, std::vector<int> ticks) {
    std::vector<Note> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int tick : ticks)
            notes.push_back({row, tick + bar * 1536});
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    return notes;
}

// Keeps the given order, so ticks must be passed ascending to compare equal with the sorted engine
// notes.
std::vector<Note> Row(int row, std::vector<int> ticks) {
    std::vector<Note> notes;
    for (int tick : ticks)
        notes.push_back({row, tick});
    return notes;
}

// Sorts by row, then start, the order in which EngineNotes and SelectedNotes return notes.
std::vector<Note> Join(std::vector<Note> a, const std::vector<Note>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end(), [](const Note& x, const Note& y) {
        return x.row != y.row ? x.row < y.row : x.start < y.start;
    });
    return a;
}

struct GestureCase {
    const char* name;
    std::vector<Note> before;
    BOOL link;
    int division; // 0: quantize off
    std::vector<Step> steps;
    std::vector<Note> pattern;  // the engine's notes afterwards
    std::vector<Note> selected; // the model's selection afterwards
};

void PrintTo(const GestureCase& c, std::ostream* out) {
    *out << c.name;
}

class GridGesture : public ::testing::TestWithParam<GestureCase> {};

// Link and quantize are set before the pattern is loaded and the steps run; the division is set
// only when quantize is on.
TEST_P(GridGesture, ChangesThePatternAndTheSelection) {
    const GestureCase& c = GetParam();
    GridRig rig;
    rig.grid->link = c.link;
    rig.grid->model.SetQuantizeOn(c.division != 0);
    if (c.division != 0)
        rig.grid->model.SetQuantizeDivision(c.division);
    rig.Load(c.before);
    RunSteps(rig, c.steps);
    EXPECT_EQ(rig.EngineNotes(), c.pattern);
    EXPECT_EQ(rig.SelectedNotes(), c.selected);
}

// At division 4 positions lie 96 ticks apart, and at 8 they lie 48 apart, so a press at 103 snaps
// to 96, while one at 48, halfway, changes nothing. Painted notes stay selected until the release
// puts them in the pattern and clears the selection. Link repeats a first-bar paint or erase into
// the bars at 1536, 3072 and 4608, but not a paint in a later bar. A press on a note erases at
// once. A band selects only notes whose whole strip and tick lie inside it.
const GestureCase kGestures[] = {
    {"PaintInTheFirstBarRepeatsInEveryBar",
     {},
     TRUE,
     4,
     {Press(0, 3), Release(0, 3)},
     InEveryBar(3, {0}),
     {}},
    {"PaintWithoutLinkInsertsOnce", {}, FALSE, 4, {Press(0, 3), Release(0, 3)}, Row(3, {0}), {}},
    {"PaintOnTheSecondBarIsNotRepeated", {}, TRUE, 4, {Press(1536, 5), Release(1536, 5)}, Row(5, {1536}), {}},
    {"PaintSnapsToTheNearestQuantizePosition",
     {},
     FALSE,
     4,
     {Press(103, 2), Release(103, 2)},
     Row(2, {96}),
     {}},
    {"PaintedNotesReachThePatternOnlyAtTheRelease",
     {},
     FALSE,
     4,
     {Press(0, 3), MoveTo(192, 3)},
     {},
     Row(3, {0, 96, 192})},
    {"PaintDragFillsEveryPositionPassed",
     {},
     FALSE,
     4,
     {Press(0, 6), MoveTo(480, 6), Release(480, 6)},
     Row(6, {0, 96, 192, 288, 384, 480}),
     {}},
    {"PaintDragBackwardsFillsToo",
     {},
     FALSE,
     8,
     {Press(480, 6), MoveTo(288, 6), Release(288, 6)},
     Row(6, {288, 336, 384, 432, 480}),
     {}},
    {"PaintDragSkipsCoveredPositions",
     Row(6, {192}),
     FALSE,
     4,
     {Press(0, 6), MoveTo(288, 6), Release(288, 6)},
     Row(6, {0, 96, 192, 288}),
     {}},
    {"LinkedPaintDragRepeatsEveryNote",
     {},
     TRUE,
     4,
     {Press(0, 6), MoveTo(96, 6), Release(96, 6)},
     InEveryBar(6, {0, 96}),
     {}},
    {"PressOnANoteErasesItAndItsLinkedCopiesAtOnce",
     Join(InEveryBar(1, {0}), Row(1, {96})),
     TRUE,
     4,
     {Press(0, 1)},
     Row(1, {96}),
     {}},
    {"PressOnANoteWithoutLinkErasesOnlyIt",
     Join(InEveryBar(1, {0}), Row(1, {96})),
     FALSE,
     4,
     {Press(0, 1)},
     Row(1, {96, 1536, 3072, 4608}),
     {}},
    {"EraseDragRemovesEveryNoteFromThePressToThePointer",
     Row(4, {0, 96, 192, 288, 480}),
     FALSE,
     4,
     {Press(0, 4), MoveTo(288, 4), Release(288, 4)},
     Row(4, {480}),
     {}},
    {"LinkedEraseDragClearsTheSameStretchOfEveryBar",
     Join(InEveryBar(4, {0, 96}), Row(4, {480})),
     TRUE,
     4,
     {Press(0, 4), MoveTo(96, 4), Release(96, 4)},
     Row(4, {480}),
     {}},
    {"PressFarFromAQuantizePositionChangesNothing",
     Row(2, {96}),
     FALSE,
     4,
     {Press(48, 2), Release(48, 2)},
     Row(2, {96}),
     {}},
    {"PressBetweenRowsChangesNothing",
     Row(2, {96}),
     FALSE,
     4,
     {PressInGap(96, 2), Release(96, 2)},
     Row(2, {96}),
     {}},
    {"DoubleClickActsAsASecondPress",
     {},
     FALSE,
     4,
     {Press(0, 3), Release(0, 3), DoubleClick(0, 3), Release(0, 3)},
     {},
     {}},
    {"CtrlPressSelectsANoteAndItsLinkedCopies",
     Join(InEveryBar(2, {0}), Row(2, {96})),
     TRUE,
     4,
     {Press(0, 2, MK_CONTROL), Release(0, 2)},
     Join(InEveryBar(2, {0}), Row(2, {96})),
     InEveryBar(2, {0})},
    {"CtrlDragSelectsEveryNotePassed",
     Row(2, {0, 96, 192, 384, 480}),
     FALSE,
     4,
     {Press(0, 2, MK_CONTROL), MoveTo(384, 2, MK_CONTROL), Release(384, 2)},
     Row(2, {0, 96, 192, 384, 480}),
     Row(2, {0, 96, 192, 384})},
    {"CtrlPressOnASelectedNoteDeselectsAndItsDragDeselects",
     Row(2, {0, 96, 192}),
     FALSE,
     4,
     {Press(0, 2, MK_CONTROL), MoveTo(192, 2, MK_CONTROL), Release(192, 2), Press(96, 2, MK_CONTROL),
      MoveTo(192, 2, MK_CONTROL), Release(192, 2)},
     Row(2, {0, 96, 192}),
     Row(2, {0})},
    {"CtrlPressOnEmptySpaceSelectsNothing",
     Row(2, {96}),
     FALSE,
     4,
     {Press(96, 2, MK_CONTROL), Release(96, 2), PressInGap(0, 5, MK_CONTROL), Release(0, 5)},
     Row(2, {96}),
     Row(2, {96})},
    {"PlainPressOnEmptySpaceClearsTheSelection",
     Row(2, {96}),
     FALSE,
     4,
     {Press(96, 2, MK_CONTROL), Release(96, 2), PressInGap(0, 5), Release(0, 5)},
     Row(2, {96}),
     {}},
    {"BandSelectsOnlyNotesWhollyInsideItsTicksAndRows",
     Join(Join(Row(2, {192}), Row(3, {288, 480})), Join(Row(4, {384}), Row(6, {288}))),
     FALSE,
     4,
     {PressInGap(180, 1, MK_SHIFT), MoveInGap(500, 4, MK_SHIFT), Release(500, 4)},
     Join(Join(Row(2, {192}), Row(3, {288, 480})), Join(Row(4, {384}), Row(6, {288}))),
     Join(Join(Row(2, {192}), Row(3, {288})), Row(4, {384}))},
    {"BandThatCoversNoWholeStripSelectsNothing",
     Row(3, {288}),
     FALSE,
     4,
     {Press(288, 3, MK_CONTROL), Release(288, 3), Press(0, 3, MK_SHIFT), MoveTo(500, 3, MK_SHIFT),
      Release(500, 3)},
     Row(3, {288}),
     {}},
};

INSTANTIATE_TEST_SUITE_P(Gestures, GridGesture, ::testing::ValuesIn(kGestures), casenames::RowName());

// Link is on by default, so one press paints four notes, each with the grid's velocity. Both the
// press and the release post selection messages to the window.
TEST(GridPaint, InsertsWithTheGridVelocityAndTellsTheWindowOfTheSelection) {
    GridRig rig;
    rig.grid->velocity = 77;
    RunSteps(rig, {Press(0, 3)});
    EXPECT_GT(rig.window.TakeSelectionMessages(), 0);
    RunSteps(rig, {Release(0, 3)});
    EXPECT_EQ(rig.EngineVelocities(), std::vector<BYTE>(4, 77));
    EXPECT_GT(rig.window.TakeSelectionMessages(), 0); // the selection was cleared
}

// With quantize off the drag to 600 adds nothing. The note lands at the pointer tick of the column
// nearest 101, which need not be 101.
TEST(GridPaint, WithQuantizeOffInsertsAtThePointerTickAndADragAddsNothing) {
    GridRig rig;
    rig.grid->link = FALSE;
    rig.grid->model.SetQuantizeOn(0);
    const int x = rig.XForTick(101);
    rig.grid->OnLButtonDown(MK_LBUTTON, CPoint(x, rig.RowCentreY(7)));
    rig.grid->OnMouseMove(MK_LBUTTON, CPoint(rig.XForTick(600), rig.RowCentreY(7)));
    rig.grid->OnLButtonUp(0, CPoint(rig.XForTick(600), rig.RowCentreY(7)));
    EXPECT_EQ(rig.EngineNotes(), Row(7, {rig.PointerTick(x)}));
}

// 1440 = 1536 - 96 is the last 96-tick position of bar 1; its copy in the fourth bar, at 6048, is
// the last one made.
TEST(GridPaint, LinkedPaintInTheFirstBarStopsAtTheFourthBar) {
    GridRig rig;
    RunSteps(rig, {Press(1440, 0), Release(1440, 0)});
    EXPECT_EQ(rig.EngineNotes(), InEveryBar(0, {1440}));
}

// point is relative to the rectangle's corner; down and up are the expected answers of the press
// and the release.
struct TakenCase {
    const char* name;
    CPoint point; // relative to the grid's top-left corner
    BOOL down;
    BOOL up;
};

void PrintTo(const TakenCase& c, std::ostream* out) {
    *out << c.name;
}

class GridTakes : public ::testing::TestWithParam<TakenCase> {};

// A move at the press point is never taken, and every case ends with no gesture in progress.
TEST_P(GridTakes, OnlyPressesInsideItsRectangle) {
    const TakenCase& c = GetParam();
    GridRig rig;
    const CPoint point(rig.rect.left + c.point.x, rig.rect.top + c.point.y);
    EXPECT_EQ(rig.grid->OnLButtonDown(MK_LBUTTON, point), c.down);
    EXPECT_EQ(rig.grid->OnMouseMove(MK_LBUTTON, point), FALSE);
    EXPECT_EQ(rig.grid->OnLButtonUp(0, point), c.up);
    EXPECT_EQ(rig.grid->GetMode(), GridModeNone);
}

// 775 is the exclusive right edge and 16 * 24 is the row below the last. (20, 24) is row 1's top
// pixel, outside every strip, so its press is taken but its release is not. (7, 12) is a free
// position in row 0 and paints.
const TakenCase kTaken[] = {
    {"LeftOfTheGrid", CPoint(-1, 12), FALSE, FALSE},
    {"BelowTheGrid", CPoint(20, 16 * 24), FALSE, FALSE},
    {"RightEdgeIsOutside", CPoint(775, 12), FALSE, FALSE},
    {"EmptySpaceIsTakenButReleasesUntaken", CPoint(20, 24), TRUE, FALSE},
    {"FreePositionPaints", CPoint(7, 12), TRUE, TRUE},
};

INSTANTIATE_TEST_SUITE_P(Points, GridTakes, ::testing::ValuesIn(kTaken), casenames::RowName());

} // namespace
} // namespace grid_test
