// The range scroll bar bound to a view of 2000 ticks on a 200-pixel track (10 ticks per pixel): where the
// thumb stands for a view, what presses, drags and double clicks do to the view, what the window is told,
// and the thumb's picture.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "drummachine/grid/CSkinScrollBar.h"
#include "grid_rig.h"

namespace grid_test {
namespace {

// The 200-pixel track from x 20 to 220 against the 2000-tick range gives 10 ticks per pixel, so a
// view starting at tick t puts the thumb at 20 + t / 10. For example, 500 .. 1000 puts it at 70
// with length 50. The band from y 300 to 312 is where the bar takes the pointer.
constexpr RECT kBarRect{20, 300, 220, 312};
// Fills the whole off image, so any track pixel copied from it reads as this colour.
constexpr COLORREF kOffColour = RGB(10, 20, 30);
constexpr COLORREF kLeftCap = RGB(200, 0, 0);
constexpr COLORREF kRightCap = RGB(0, 0, 200);

// Column 'column' of a thumb picture 'width' pixels wide: two 5-pixel caps around a middle of varied pixels.
COLORREF PictureColumn(int column, int width) {
    // Columns 0 to 4 are the left cap and the last five are the right cap; in a picture narrower
    // than ten the two tests overlap and the left cap wins.
    if (column < 5)
        return kLeftCap;
    if (column >= width - 5)
        return kRightCap;
    // A green of 100 + column gives each middle column its own colour, so the paint test can tell
    // which picture column landed on each thumb pixel.
    return RGB(0, BYTE(100 + column), 0);
}

// Keeps every listener code in arrival order, so the tests compare the exact sequence of redraw
// (kControlRedraw) and change (kControlChanged) notifications.
class CodeRecorder : public IControlListener {
  public:
    void ControlChanged(CSkinControl* /*control*/, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The skin images, the bar initialised from them and bound to a view, and the listener.
class BarRig {
  public:
    // The on image stays white except the picture rectangle at (300, 100), which is painted one
    // column at a time so that each column holds PictureColumn's colour.
    explicit BarRig(int pictureWidth = 25) : bar(FALSE), on(RGB(255, 255, 255)) {
        off.Fill(RECT{0, 0, 800, 450}, kOffColour);
        const RECT picture{300, 100, 300 + pictureWidth, 112};
        for (int x = picture.left; x < picture.right; ++x) {
            on.Fill(RECT{x, picture.top, x + 1, picture.bottom},
                    PictureColumn(x - picture.left, pictureWidth));
        }
        // The three null arguments give the bar no other images; only the off and on surfaces, the
        // bar rectangle and the thumb picture are supplied.
        bar.Init(&off.surface, &on.surface, nullptr, nullptr, nullptr, &kBarRect, &picture);
        bar.AddListener(&listener);
        view.startTick = 500;
        view.endTick = 1000;
        // Binding starts at 500 .. 1000, which puts the thumb at 70 .. 120; the codes that binding
        // produces are cleared next so that each test counts only its own.
        bar.BindView(&view, 2000, 0);
        listener.codes.clear();
    }
    void Show(int start, int end) {
        view.startTick = start;
        view.endTick = end;
        // Syncing writes back a clamped view and notifies, so the codes are cleared afterwards to
        // leave only those of the gesture under test.
        bar.SyncFromView();
        listener.codes.clear();
    }
    // y 305 lies inside the 300 .. 312 band, so only x decides what a press hits.
    static CPoint At(int x) { return CPoint(x, kBarRect.top + 5); }

    CSkinScrollBar bar;
    TestCanvas off;
    TestCanvas on;
    ViewRange view;
    CodeRecorder listener;
};

struct SyncCase {
    const char* name;
    int start, end;           // the view as the window set it
    int thumb, length;        // where the thumb stands
    int shownStart, shownEnd; // the view the bar writes back
};

void PrintTo(const SyncCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(ScrollBarSync, PlacesTheThumbForTheViewClampedIntoTheRange) {
    const SyncCase& c = GetParam();
    BarRig rig;
    rig.view.startTick = c.start;
    rig.view.endTick = c.end;
    rig.bar.SyncFromView();
    EXPECT_EQ(rig.bar.GetThumbPosition(), c.thumb);
    EXPECT_EQ(rig.bar.GetThumbLength(), c.length);
    EXPECT_EQ(rig.view.startTick, c.shownStart);
    EXPECT_EQ(rig.view.endTick, c.shownEnd);
    // Each sync sends exactly one redraw code and no change code, even when it rewrites the view.
    EXPECT_EQ(rig.listener.codes, std::vector<int>{kControlRedraw});
}

// Traced at 10 ticks per pixel: 300 .. 350 is 5 pixels, so it is widened to 10 by moving the end
// to 400. 1800 .. 2600 keeps its 80-pixel length but is pulled back to end at 2000, so it starts
// at 1200 with the thumb at 140. -300 .. 200 keeps its 500 ticks from 0.
const SyncCase kSyncs[] = {
    {"WholeRange", 0, 2000, 20, 200, 0, 2000},
    {"AStretch", 500, 1000, 70, 50, 500, 1000},
    {"UnderTenPixelsIsWidenedToTen", 300, 350, 50, 10, 300, 400},
    {"PastTheEndIsPulledBack", 1800, 2600, 140, 80, 1200, 2000},
    {"BeforeTheStartIsPushedOn", -300, 200, 20, 50, 0, 500},
    {"LargerThanTheRangeShrinksToIt", -100, 2500, 20, 200, 0, 2000},
};

INSTANTIATE_TEST_SUITE_P(Views, ScrollBarSync, ::testing::ValuesIn(kSyncs), casenames::RowName());

TEST(ScrollBarRange, ASmallerRangeShrinksTheStretchToItAndEndsItAtTheMaximum) {
    BarRig rig;
    rig.Show(500, 1500);
    // The 1000-tick view no longer fits the 800-tick range, so it shrinks to the whole range and
    // the thumb fills the track.
    rig.bar.SetRangeInt(0, 800);
    EXPECT_EQ(rig.view.startTick, 0);
    EXPECT_EQ(rig.view.endTick, 800);
    EXPECT_EQ(rig.bar.GetThumbPosition(), 20);
    EXPECT_EQ(rig.bar.GetThumbLength(), 200);
    // Now 800 ticks span 200 pixels, 4 ticks per pixel: start 200 maps to 20 + 50 = 70, and the
    // 200-tick stretch maps to 50 pixels.
    rig.bar.SetValueInt(200, 400);
    EXPECT_EQ(rig.bar.GetThumbPosition(), 70);
    EXPECT_EQ(rig.bar.GetThumbLength(), 50);
    rig.bar.SetValueFloat(100.9f, 300.5f); // stored as whole numbers: 100 and 199
    EXPECT_EQ(rig.view.startTick, 100);
    // The end is the truncated start plus the truncated span, 100 + 199 (300.5 - 100.9 = 199.6),
    // not the truncated 300.5.
    EXPECT_EQ(rig.view.endTick, 299);
    // One redraw per setter call, and no change code.
    EXPECT_EQ(rig.listener.codes, (std::vector<int>{kControlRedraw, kControlRedraw, kControlRedraw}));
}

struct MouseStep {
    enum Kind { Down, Move, Up } kind;
    int x;
};

struct MouseCase {
    const char* name;
    int start, end; // the view before
    std::vector<MouseStep> steps;
    int thumb, length;
    int shownStart, shownEnd;
    int changes; // code-1 notifications
};

void PrintTo(const MouseCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(ScrollBarMouse, MovesOrZoomsTheView) {
    const MouseCase& c = GetParam();
    BarRig rig;
    rig.Show(c.start, c.end);
    for (const MouseStep& step : c.steps) {
        const CPoint point = BarRig::At(step.x);
        // Only presses are checked for acceptance; moves and releases run for their effect on the
        // view.
        if (step.kind == MouseStep::Down)
            EXPECT_TRUE(rig.bar.OnLButtonDown(MK_LBUTTON, point));
        else if (step.kind == MouseStep::Move)
            rig.bar.OnMouseMove(MK_LBUTTON, point);
        else
            rig.bar.OnLButtonUp(0, point);
    }
    EXPECT_EQ(rig.bar.GetThumbPosition(), c.thumb);
    EXPECT_EQ(rig.bar.GetThumbLength(), c.length);
    EXPECT_EQ(rig.view.startTick, c.shownStart);
    EXPECT_EQ(rig.view.endTick, c.shownEnd);
    // A gesture sends only change codes, as many as the case lists, and no redraw.
    EXPECT_EQ(rig.listener.codes, std::vector<int>(std::size_t(c.changes), kControlChanged));
    // Each gesture ends with a release, which must leave no drag in progress.
    EXPECT_EQ(rig.bar.GetDragState(), ScrollDragNone);
}

using S = MouseStep;
// With the thumb at 70 .. 120, a press before it pages back by the view's length and a press after
// it pages forward, clamped to the track. A body drag shifts both ends by the pointer's travel (40
// pixels = 400 ticks). Dragging one end by d moves the other end by d the opposite way, until the
// thumb is 10 pixels wide or an end reaches a track edge. For example, moving the first end from
// 70 to 60 gives 60 .. 130, which is ticks 400 .. 1100.
const MouseCase kMice[] = {
    {"ClickBeforeThePagesBack", 500, 1000, {{S::Down, 40}, {S::Up, 40}}, 20, 50, 0, 500, 1},
    {"PagingBackStopsAtTheTrackStart", 200, 700, {{S::Down, 25}, {S::Up, 25}}, 20, 50, 0, 500, 1},
    {"ClickAfterThePagesForward", 500, 1000, {{S::Down, 150}, {S::Up, 150}}, 120, 50, 1000, 1500, 1},
    {"PagingForwardStopsAtTheTrackEnd", 1200, 1700, {{S::Down, 200}, {S::Up, 200}}, 170, 50, 1500, 2000, 1},
    {"BodyDragScrollsKeepingTheLength",
     500,
     1000,
     {{S::Down, 90}, {S::Move, 130}, {S::Up, 130}},
     110,
     50,
     900,
     1400,
     1},
    {"BodyDragStopsAtTheTrackEnd",
     500,
     1000,
     {{S::Down, 90}, {S::Move, 300}, {S::Up, 300}},
     170,
     50,
     1500,
     2000,
     1},
    {"FirstEndOutwardsGrowsAroundTheMiddle",
     500,
     1000,
     {{S::Down, 70}, {S::Move, 60}, {S::Up, 60}},
     60,
     70,
     400,
     1100,
     1},
    {"FirstEndInwardsStopsAtTenPixels",
     500,
     1000,
     {{S::Down, 71}, {S::Move, 200}, {S::Up, 200}},
     90,
     10,
     700,
     800,
     1},
    {"FirstEndStopsAtTheTrackStartAndTheOtherAtTheEnd",
     1200,
     1700,
     {{S::Down, 140}, {S::Move, 0}, {S::Up, 0}},
     20,
     200,
     0,
     2000,
     1},
    {"SecondEndByDMovesTheFirstByDTheOtherWay",
     500,
     1000,
     {{S::Down, 120}, {S::Move, 130}, {S::Up, 130}},
     60,
     70,
     400,
     1100,
     1},
    {"SecondEndInwardsStopsAtTenPixels",
     500,
     1000,
     {{S::Down, 118}, {S::Move, 0}, {S::Up, 0}},
     90,
     10,
     700,
     800,
     1},
    {"EachMoveNotifiesOnceTheReleaseNever",
     500,
     1000,
     {{S::Down, 90}, {S::Move, 100}, {S::Move, 110}, {S::Up, 110}},
     90,
     50,
     700,
     1200,
     2},
};

INSTANTIATE_TEST_SUITE_P(Gestures, ScrollBarMouse, ::testing::ValuesIn(kMice), casenames::RowName());

TEST(ScrollBarMouse, TakesOnlyItsOwnEventsAndShowsTheResizeCursorAtTheEnds) {
    BarRig rig;
    const HCURSOR resize = LoadCursorA(nullptr, IDC_SIZEWE);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // A press left of the bar (x 19) is refused, and so is one on y 312, which puts the bar's
    // bottom edge outside it.
    EXPECT_FALSE(rig.bar.OnLButtonDown(MK_LBUTTON, CPoint(19, 305)));
    EXPECT_FALSE(rig.bar.OnLButtonDown(MK_LBUTTON, CPoint(90, 312)));
    EXPECT_FALSE(rig.bar.OnMouseMove(0, CPoint(90, 299)));
    // Hover without a button is still taken inside the bar. x 121, one past the thumb's right
    // edge, already counts as the second end and shows the resize cursor; 90 in the body brings
    // back the arrow.
    EXPECT_TRUE(rig.bar.OnMouseMove(0, BarRig::At(121)));
    EXPECT_EQ(GetCursor(), resize);
    EXPECT_TRUE(rig.bar.OnMouseMove(0, BarRig::At(90)));
    EXPECT_EQ(GetCursor(), arrow);
    // A release with no drag in progress is not taken.
    EXPECT_FALSE(rig.bar.OnLButtonUp(0, BarRig::At(90))) << "no drag to end";
    // x 68, two pixels before the thumb's first end at 70, still starts an end drag.
    EXPECT_TRUE(rig.bar.OnLButtonDown(MK_LBUTTON, BarRig::At(68)));
    EXPECT_EQ(GetCursor(), resize);
    // While a drag is active a second press is refused, and moves and the release are taken even
    // far outside the bar.
    EXPECT_FALSE(rig.bar.OnLButtonDown(MK_LBUTTON, BarRig::At(90))) << "a drag is active";
    EXPECT_TRUE(rig.bar.OnMouseMove(MK_LBUTTON, CPoint(500, 0))) << "a drag takes moves anywhere";
    EXPECT_TRUE(rig.bar.OnLButtonUp(0, CPoint(500, 0)));
}

TEST(ScrollBarDoubleClick, ShowsAllOnlyAfterABodyPressAndActsAsAPressOnAnEnd) {
    {
        BarRig rig;
        // Without an earlier body press, a double click inside the bar is taken but leaves the
        // view as it was; outside the bar (y 290) it is refused.
        EXPECT_TRUE(rig.bar.OnLButtonDblClk(MK_LBUTTON, BarRig::At(90)));
        EXPECT_EQ(rig.view.startTick, 500) << "no body press before";
        EXPECT_FALSE(rig.bar.OnLButtonDblClk(MK_LBUTTON, CPoint(90, 290)));
    }
    {
        BarRig rig;
        // A press and release on the body with no move sends no code; the double click then shows
        // the whole range with one redraw.
        rig.bar.OnLButtonDown(MK_LBUTTON, BarRig::At(90));
        rig.bar.OnLButtonUp(0, BarRig::At(90));
        EXPECT_TRUE(rig.bar.OnLButtonDblClk(MK_LBUTTON, BarRig::At(90)));
        EXPECT_EQ(rig.view.startTick, 0);
        EXPECT_EQ(rig.view.endTick, 2000);
        EXPECT_EQ(rig.listener.codes, std::vector<int>{kControlRedraw});
        // The second double click finds the body press used up: it is taken but changes nothing
        // and sends nothing.
        EXPECT_TRUE(rig.bar.OnLButtonDblClk(MK_LBUTTON, BarRig::At(90))) << "the body press was used up";
        EXPECT_EQ(rig.listener.codes.size(), 1u);
    }
    {
        BarRig rig;
        rig.bar.OnLButtonDown(MK_LBUTTON, BarRig::At(90));
        rig.bar.OnLButtonUp(0, BarRig::At(90));
        // A double click on the first end (x 70) starts an end drag, just as a press there would.
        EXPECT_TRUE(rig.bar.OnLButtonDblClk(MK_LBUTTON, BarRig::At(70)));
        EXPECT_EQ(rig.bar.GetDragState(), ScrollDragFirstEnd);
    }
}

TEST(ScrollBarDrag, ThePointerFollowsADraggedEndWhenTheWindowAdjustsTheView) {
    BarRig rig;
    TestWindow window;
    // The expected pointer x below is converted from this window's client coordinates, and the
    // test runs with the window holding the capture. y 333 is a marker that must survive the move.
    SetCapture(window.m_hWnd);
    SetCursorPos(500, 333);
    rig.bar.OnLButtonDown(MK_LBUTTON, BarRig::At(120)); // the second end, at 120
    // Showing 600 .. 900 during the drag moves the dragged second end to 110, and the pointer
    // follows it horizontally only.
    rig.Show(600, 900);                                 // thumb 80 .. 110
    POINT expected{110, 0};
    ClientToScreen(window.m_hWnd, &expected);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, expected.x);
    EXPECT_EQ(pointer.y, 333);
    rig.bar.OnLButtonUp(0, BarRig::At(110));
    // After the release, a view change leaves the pointer where it was.
    rig.Show(700, 900);
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, expected.x) << "no drag: the pointer stays";
    ReleaseCapture();
}

struct PaintCase {
    const char* name;
    int pictureWidth;
};

void PrintTo(const PaintCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(ScrollBarPaint, TrackFromTheOffImageThumbTiledFromItsPicture) {
    const int width = GetParam().pictureWidth;
    BarRig rig(width);
    // The thumb at 70 .. 120 has 5-pixel caps at 70 .. 74 and 115 .. 119, with a 40-pixel middle
    // between them.
    rig.Show(500, 1000); // thumb 70 .. 120
    TestCanvas target;
    RECT clip{0, 0, 800, 450};
    rig.bar.Paint(&target.surface, &clip);
    const int y = kBarRect.top + 3;
    EXPECT_EQ(target.At(20, y), kOffColour);
    EXPECT_EQ(target.At(219, y), kOffColour);
    // 220 is one past the track's right edge; the target was filled black, so any write there
    // would show.
    EXPECT_EQ(target.At(220, y), RGB(0, 0, 0)) << "nothing outside the bar";
    // The picture's middle spans width - 10 columns and repeats across the thumb's middle, counted
    // from the thumb's left edge. For example, width 25 gives a middle of 15, so x 75 shows column
    // 5 + 5 = 10 and x 85 wraps back to column 5. With no middle columns (width 9 or 10), the
    // thumb's middle keeps the track colour.
    const int middle = width - 10;
    for (int x = 70; x < 120; ++x) {
        COLORREF expected = kOffColour;
        if (x < 75)
            expected = PictureColumn(x - 70, width);
        else if (x >= 115)
            expected = PictureColumn(width - 5 + (x - 115), width);
        else if (middle > 0)
            expected = PictureColumn(5 + (x - 70) % middle, width);
        EXPECT_EQ(target.At(x, y), expected) << "x " << x;
    }
}

const PaintCase kPictures[] = {
    {"NarrowerThanTenOnlyCaps", 9},    {"ExactlyTenOnlyCaps", 10}, {"OneMiddlePixel", 11},
    {"MiddleTiledWithARemainder", 25}, {"MiddleTiledWhole", 35},
};

INSTANTIATE_TEST_SUITE_P(Pictures, ScrollBarPaint, ::testing::ValuesIn(kPictures), casenames::RowName());

TEST(ScrollBarPaint, AClipBesideTheBarDrawsNothing) {
    BarRig rig;
    TestCanvas target;
    const RECT clip{0, 0, 800, 300};
    rig.bar.Paint(&target.surface, &clip);
    // The clip ends at y 300, where the bar begins, so painting leaves every target pixel black.
    EXPECT_EQ(target.CountNot(RGB(0, 0, 0)), 0);
}

TEST(ScrollBarVertical, RunsAlongYOverTheViewsFloatsSecondAsStartFirstAsEnd) {
    // TRUE makes the bar vertical: its 200-pixel track runs from y 100 to 300, and the view's
    // second field is the start and first is the end. So 500 .. 1000 puts the thumb at 100 + 50 =
    // 150.
    CSkinScrollBar bar(TRUE);
    const RECT rect{20, 100, 32, 300};
    bar.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr);
    ViewRange view;
    view.second = 500.0f;
    view.first = 1000.0f;
    bar.BindView(&view, 2000, 0);
    EXPECT_EQ(bar.GetThumbPosition(), 150);
    EXPECT_EQ(bar.GetThumbLength(), 50);
    // The press at y 170 falls in the thumb body 150 .. 200. Dragging 20 pixels down moves both
    // floats by 200 ticks, and x 500 does not matter once dragging.
    EXPECT_TRUE(bar.OnLButtonDown(MK_LBUTTON, CPoint(26, 170)));
    bar.OnMouseMove(MK_LBUTTON, CPoint(500, 190));
    bar.OnLButtonUp(0, CPoint(500, 190));
    EXPECT_FLOAT_EQ(view.second, 700.0f);
    EXPECT_FLOAT_EQ(view.first, 1200.0f);
    EXPECT_EQ(view.startTick, 0) << "the tick fields belong to a horizontal bar";
}

TEST(ScrollBarDegenerate, AnEmptyRangeGivesTheThumbTheWholeTrack) {
    BarRig rig;
    // With zero ticks in the range, the thumb takes the whole 200-pixel track from x 20.
    rig.bar.SetRangeInt(0, 0);
    EXPECT_EQ(rig.bar.GetThumbPosition(), 20);
    EXPECT_EQ(rig.bar.GetThumbLength(), 200);
    // A bar of zero width has no track, and the thumb length is kMinThumbLength.
    CSkinScrollBar flat(FALSE);
    const RECT line{20, 300, 20, 312};
    flat.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &line, nullptr);
    ViewRange view;
    view.endTick = 100;
    flat.BindView(&view, 100, 0);
    EXPECT_EQ(flat.GetThumbLength(), kMinThumbLength);
}

} // namespace
} // namespace grid_test
