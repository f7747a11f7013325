// Slider: paging, dragging and their ends on a horizontal velocity slider and a vertical volume slider, the
// range and value setters, and the thumb drawn from the on image.
#include "CaseNames.h"
#include "drummachine/controls/CSkinSlider.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

// A colour unlike kOff and kOn, so the thumb picture can be told apart from the rest of the on
// image.
constexpr COLORREF kThumb = RGB(250, 0, 250);
// Both tracks are 100 pixels long with a 10-pixel thumb: 90 pixels of travel.
constexpr RECT kHorizontalTrack{10, 50, 110, 60};
// The thumb pictures lie in the on image away from both tracks, so a thumb drawn on a track shows
// as kThumb.
constexpr RECT kHorizontalThumb{150, 100, 160, 110};
constexpr RECT kVerticalTrack{120, 10, 130, 110};
constexpr RECT kVerticalThumb{150, 120, 160, 130};

using casenames::PrintTo;

struct SliderCase {
    const char* name;
    bool horizontal;
    // For the vertical slider, paging up from 0 moves the thumb from 100 to 90 and gives 32768 -
    // trunc(80 * 32768 / 90) = 3641.
    int start; // velocity 1..127 when horizontal, volume 0..32768 when vertical
    std::vector<Step> steps;
    // Paging right from 64 moves the thumb from 55 to 65, giving trunc(55 * 126 / 90 + 1) = 78.
    // Paging left to 45 gives trunc(35 * 126 / 90 + 1) = 50.
    int value;
    // A start of 120 puts the thumb at 10 + trunc(90 * 119 / 126) = 95. Paging right would reach
    // 105 but stops at 100, the track end, which gives 127.
    int thumb; // left (horizontal) or top (vertical) of the thumb
    // In the rows, a press on the thumb reports 0. Each page, each drag step and a release after a
    // drag report 1.
    std::vector<int> codes;
    // Normal where the release lands off the track, Pressed while the thumb is held, and Unchanged
    // only in the row whose presses both miss the track.
    Shown cursor;
};

// The horizontal slider starts with its thumb at 10 + trunc(90 * 63 / 126) = 55; its value is
// trunc((thumb - 10) * 126 / 90 + 1). The vertical one's value is 32768 - trunc((thumb - 10) * 32768 / 90).
const SliderCase kSliderCases[] = {
    {"ClickRightOfThumbPagesOneThumbLength",
     true,
     64,
     {Press(90, 55), Release(90, 55, FALSE)},
     78,
     65,
     {1},
     Shown::Hover},
    {"ClickLeftOfThumbPagesBack",
     true,
     64,
     {Press(20, 55), Release(20, 55, FALSE)},
     50,
     45,
     {1},
     Shown::Hover},
    {"PageStopsAtTheTrackEnd", true, 120, {Press(108, 55)}, 127, 100, {1}, Shown::Hover},
    {"DoubleClickPagesAgain",
     true,
     64,
     {Press(90, 55), Release(90, 55, FALSE), DoubleClick(90, 55), Release(90, 55, FALSE)},
     92,
     75,
     {1, 1},
     Shown::Hover},
    {"DragFollowsThePointerLessTheGrab",
     true,
     64,
     {Press(56, 55), Drag(71, 55), Release(71, 55)},
     85,
     70,
     {0, 1, 1},
     Shown::Hover},
    {"DragToTheLeftEndGivesTheMinimum",
     true,
     64,
     {Press(60, 55), Drag(-50, 55), Release(-50, 55)},
     1,
     10,
     {0, 1, 1},
     Shown::Normal},
    {"DragToTheRightEndGivesTheMaximum",
     true,
     64,
     {Press(60, 55), Drag(300, 55), Release(300, 55)},
     127,
     100,
     {0, 1, 1},
     Shown::Normal},
    {"DragReportsEveryMoveEvenWithoutChange",
     true,
     64,
     {Press(60, 55), Drag(60, 55), Drag(60, 58), Release(60, 55)},
     64,
     55,
     {0, 1, 1, 1},
     Shown::Hover},
    {"HeldThumbShowsThePressedCursor", true, 64, {Press(60, 55)}, 64, 55, {0}, Shown::Pressed},
    {"IdleMoveIsNeverTaken", true, 64, {Hover(60, 55, FALSE)}, 64, 55, {}, Shown::Hover},
    {"PressWithoutButtonFlagIsTakenButChangesNothing",
     true,
     64,
     {Press(90, 55, TRUE, 0), Release(90, 55, FALSE)},
     64,
     55,
     {},
     Shown::Hover},
    {"PressOutsideIsNotTaken",
     true,
     64,
     {Press(5, 55, FALSE), Press(60, 60, FALSE)},
     64,
     55,
     {},
     Shown::Unchanged},
    {"VerticalDragToTheTopGivesTheMaximum",
     false,
     0,
     {Press(125, 105), Drag(125, -100), Release(125, -100)},
     32768,
     10,
     {0, 1, 1},
     Shown::Normal},
    {"VerticalDragToTheBottomGivesZero",
     false,
     16384,
     {Press(125, 60), Drag(125, 500), Release(125, 500)},
     0,
     100,
     {0, 1, 1},
     Shown::Normal},
    {"VerticalClickAbovePagesUp", false, 0, {Press(125, 50)}, 3641, 90, {1}, Shown::Hover},
    {"VerticalClickBelowPagesDown", false, 32768, {Press(125, 80)}, 29128, 20, {1}, Shown::Hover},
};

class SliderTest : public SkinTest {
  protected:
    // Both thumb pictures are painted in kThumb, so a drawn thumb stands out from the kOn
    // background.
    void SetUp() override {
        SkinTest::SetUp();
        Fill(on, kHorizontalThumb, kThumb);
        Fill(on, kVerticalThumb, kThumb);
    }
    // The range is set before the value, so SetValue checks the start against the slider's own
    // range.
    void MakeSlider(CSkinSlider& slider, bool horizontal, int start) {
        if (horizontal) {
            Attach(slider, kHorizontalTrack, &kHorizontalThumb);
            slider.SetRange(1, 127);
        } else {
            Attach(slider, kVerticalTrack, &kVerticalThumb);
            slider.SetRange(0, 32768);
        }
        slider.SetValue(start);
    }
};

class SliderSequence : public SliderTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderSequence, ValueThumbCodesAndCursor) {
    const SliderCase& c = GetParam();
    CSkinSlider slider(c.horizontal);
    MakeSlider(slider, c.horizontal, c.start);
    Run(slider, c.steps);
    EXPECT_EQ(slider.value, c.value);
    EXPECT_EQ(c.horizontal ? slider.GetThumbX() : slider.GetThumbY(), c.thumb);
    // The other coordinate never moves: the track's top, 50, for the horizontal slider and its
    // left, 120, for the vertical one.
    EXPECT_EQ(c.horizontal ? slider.GetThumbY() : slider.GetThumbX(), c.horizontal ? 50 : 120);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Slider, SliderSequence, testing::ValuesIn(kSliderCases), RowName());

TEST_F(SliderTest, SetRangeKeepsTheValueAndClampsOnlyTheThumb) {
    CSkinSlider slider(TRUE);
    Attach(slider, kHorizontalTrack, &kHorizontalThumb);
    slider.SetRange(0, 127);
    // With range 0..127, a value of 100 puts the thumb at 10 + trunc(90 * 100 / 127) = 80.
    EXPECT_TRUE(slider.SetValue(100));
    slider.SetRange(0, 50);
    EXPECT_EQ(slider.value, 100);
    // The narrower range would place the thumb at 10 + 90 * 100 / 50 = 190. It is held at 100, the
    // track end, while value stays 100, outside the new range.
    EXPECT_EQ(slider.GetThumbX(), 100);
    // The three code-0 notifications come from the two SetRange calls and the SetValue.
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0, 0}));

    listener.Clear();
    // Values outside 0..50 are refused and leave value at 100.
    EXPECT_FALSE(slider.SetValue(51));
    EXPECT_FALSE(slider.SetValue(-1));
    EXPECT_EQ(slider.value, 100);
    EXPECT_TRUE(slider.SetValue(50));
    // The repeated value is accepted but sends no second notification, so only one 0 is recorded.
    EXPECT_TRUE(slider.SetValue(50));
    EXPECT_EQ(slider.GetThumbX(), 100);
    EXPECT_EQ(listener.codes, (std::vector<int>{0}));
}

// A slider whose skin section is missing gets a 10 x 10 track with a 10 x 10 thumb: no room to move.
TEST_F(SliderTest, ThumbAsLongAsItsTrackStaysAtTheMinimum) {
    CSkinSlider slider(TRUE);
    const RECT fallback{0, 0, 10, 10};
    Attach(slider, fallback, &fallback);
    slider.SetRange(1, 127);
    slider.SetValue(64);
    // With no travel, every thumb position is the left end, so the first drag already sets the
    // minimum, 1. The release far to the right still reports, as each drag does.
    Run(slider, {Press(5, 5), Drag(8, 5), Drag(-20, 5), Release(30, 5)});
    EXPECT_EQ(slider.value, 1);
    EXPECT_EQ(slider.GetThumbX(), 0);
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 1, 1, 1}));
}

class SliderPicture : public SliderTest, public testing::WithParamInterface<SurfaceKind> {};

TEST_P(SliderPicture, TrackFromTheOffImageAndTheWholeThumbFromTheOnImage) {
    // MakeSkin replaces the on image that SetUp painted, so the horizontal thumb must be painted
    // again.
    MakeSkin(GetParam());
    Fill(on, kHorizontalThumb, kThumb);
    CSkinSlider slider(TRUE);
    MakeSlider(slider, true, 64);
    const RECT leftEnd{10, 50, 30, 60};
    slider.Paint(&target, &leftEnd);
    // The clip covers 20 by 10 track pixels, all taken from the off image.
    EXPECT_EQ(Count(leftEnd, kOff), 200);
    // The thumb at 55..65 lies outside the clip yet is drawn whole, 10 by 10, so 300 pixels change
    // in all.
    EXPECT_EQ(Count({55, 50, 65, 60}, kThumb), 100);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight - 300);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SliderPicture, testing::Values(SurfaceKindGdi, SurfaceKindDirectDraw),
                         KindName());

} // namespace
