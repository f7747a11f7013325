// Switch and button: mouse sequences as the window sends them, with the state, the codes reported, the
// cursor left showing and the image the control then draws from.
#include "CaseNames.h"
#include "drummachine/controls/CSkinButton.h"
#include "drummachine/controls/CSkinSwitch.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

// A 20 by 10 box, 200 pixels. (25, 25) lies inside it and (60, 60) outside.
constexpr RECT kBox{20, 20, 40, 30};
constexpr int kInX = 25, kInY = 25;
constexpr int kOutX = 60, kOutY = 60;

using casenames::PrintTo;

struct SwitchCase {
    const char* name;
    std::vector<Step> steps;
    // A click toggles on release, even a release outside the box, and a double click counts as the
    // next press.
    BOOL state;
    // A press reports 0 and the toggle on release reports 1. Presses that are not taken report
    // nothing.
    std::vector<int> codes;
    Shown cursor;
    COLORREF drawn; // the colour of the switch's rectangle when painted
};

const SwitchCase kSwitchCases[] = {
    {"ClickToggles", {Press(kInX, kInY), Release(kInX, kInY)}, TRUE, {0, 1}, Shown::Hover, kOn},
    {"ReleasedOutsideStillToggles",
     {Press(kInX, kInY), Drag(kOutX, kOutY), Release(kOutX, kOutY)},
     TRUE,
     {0, 1},
     Shown::Normal,
     kOn},
    {"TwoClicksToggleBack",
     {Press(kInX, kInY), Release(kInX, kInY), Press(kInX, kInY), Release(kInX, kInY)},
     FALSE,
     {0, 1, 0, 1},
     Shown::Hover,
     kOff},
    {"DoubleClickActsAsSecondPress",
     {Press(kInX, kInY), Release(kInX, kInY), DoubleClick(kInX, kInY), Release(kInX, kInY)},
     FALSE,
     {0, 1, 0, 1},
     Shown::Hover,
     kOff},
    {"HeldSwitchLooksOn", {Press(kInX, kInY), Drag(kOutX, kOutY)}, FALSE, {0}, Shown::Pressed, kOn},
    {"PressWithoutButtonFlagIsTakenButChangesNothing",
     {Press(kInX, kInY, TRUE, 0), Release(kInX, kInY, FALSE)},
     FALSE,
     {},
     Shown::Unchanged,
     kOff},
    {"PressOutsideIsNotTaken",
     {Press(kOutX, kOutY, FALSE), Release(kOutX, kOutY, FALSE)},
     FALSE,
     {},
     Shown::Unchanged,
     kOff},
    {"HoverShowsTheHoverCursor",
     {Hover(kInX, kInY, TRUE), Hover(kOutX, kOutY, FALSE)},
     FALSE,
     {},
     Shown::Hover,
     kOff},
    {"RightAndBottomEdgesAreOutside",
     {Press(40, 25, FALSE), Press(25, 30, FALSE), Press(20, 20, TRUE), Release(39, 29)},
     TRUE,
     {0, 1},
     Shown::Hover,
     kOn},
};

class SwitchSequence : public SkinTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchSequence, StateCodesCursorAndPicture) {
    const SwitchCase& c = GetParam();
    CSkinSwitch control;
    Attach(control, kBox);
    Run(control, c.steps);
    EXPECT_EQ(control.state, c.state);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
    // PaintAll clips to the whole target. The box is drawn from the image of the state, or from
    // the on image while held, and nothing else changes.
    PaintAll(control);
    EXPECT_EQ(Count(kBox, c.drawn), 200);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight - 200);
}

INSTANTIATE_TEST_SUITE_P(Switch, SwitchSequence, testing::ValuesIn(kSwitchCases), RowName());

using SwitchTest = SkinTest;

TEST_F(SwitchTest, SetStateRedrawsOnlyChangesAndIsIgnoredWhileHeld) {
    CSkinSwitch control;
    Attach(control, kBox);
    // FALSE is already the state, so nothing is reported. TRUE changes it and reports 0 once, and
    // the repeat reports nothing.
    control.SetState(FALSE);
    control.SetState(TRUE);
    control.SetState(TRUE);
    EXPECT_EQ(listener.codes, (std::vector<int>{0}));
    EXPECT_TRUE(control.state);

    Run(control, {Press(kInX, kInY)});
    // While the press holds the switch, SetState is ignored. The release then toggles TRUE to
    // FALSE.
    control.SetState(FALSE);
    EXPECT_TRUE(control.state);
    Run(control, {Release(kInX, kInY)});
    EXPECT_FALSE(control.state);
    // Only the release's 1 is left, because each Run clears the listener and drops the press's 0.
    EXPECT_EQ(listener.codes, (std::vector<int>{1}));
}

struct ButtonCase {
    const char* name;
    std::vector<Step> steps;
    // A button reports 0 on a press, on each crossing of its edge and on a release outside. It
    // reports 1 only on a release inside.
    std::vector<int> codes;
    Shown cursor;
    // kOn only while held with the pointer inside; kOff otherwise.
    COLORREF drawn;
};

const ButtonCase kButtonCases[] = {
    {"ClickReportsOnce", {Press(kInX, kInY), Release(kInX, kInY)}, {0, 1}, Shown::Hover, kOff},
    {"HeldButtonIsLit", {Press(kInX, kInY), Drag(kInX + 1, kInY)}, {0}, Shown::Pressed, kOn},
    {"HeldButtonDimsWhenThePointerLeaves",
     {Press(kInX, kInY), Drag(kOutX, kOutY)},
     {0, 0},
     Shown::Pressed,
     kOff},
    {"ReleasedOutsideDoesNotClick",
     {Press(kInX, kInY), Drag(kOutX, kOutY), Release(kOutX, kOutY)},
     {0, 0, 0},
     Shown::Normal,
     kOff},
    {"BackInsideBeforeTheReleaseClicks",
     {Press(kInX, kInY), Drag(kOutX, kOutY), Drag(kInX, kInY), Release(kInX, kInY)},
     {0, 0, 0, 1},
     Shown::Hover,
     kOff},
    {"DoubleClickActsAsSecondPress",
     {Press(kInX, kInY), Release(kInX, kInY), DoubleClick(kInX, kInY), Release(kInX, kInY)},
     {0, 1, 0, 1},
     Shown::Hover,
     kOff},
    {"PressWithoutButtonFlagIsTakenButChangesNothing",
     {Press(kInX, kInY, TRUE, 0), Release(kInX, kInY, FALSE)},
     {},
     Shown::Unchanged,
     kOff},
    {"IdleMoveOutsideIsNotTaken", {Hover(kOutX, kOutY, FALSE)}, {}, Shown::Unchanged, kOff},
    {"IdleMoveInsideShowsTheHoverCursor", {Hover(kInX, kInY, TRUE)}, {}, Shown::Hover, kOff},
};

class ButtonSequence : public SkinTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonSequence, CodesCursorAndPicture) {
    const ButtonCase& c = GetParam();
    CSkinButton control;
    Attach(control, kBox);
    Run(control, c.steps);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
    PaintAll(control);
    // Only the box is counted here; the rest of the target is not checked.
    EXPECT_EQ(Count(kBox, c.drawn), 200);
}

INSTANTIATE_TEST_SUITE_P(Button, ButtonSequence, testing::ValuesIn(kButtonCases), RowName());

// The two drawing paths give the same picture, and only the clipped part of the control is drawn.
class SwitchPicture : public SkinTest, public testing::WithParamInterface<SurfaceKind> {};

TEST_P(SwitchPicture, ClippedPartComesFromTheImageOfItsState) {
    // The skin is rebuilt with the parameter's surface kind before the control takes its images.
    MakeSkin(GetParam());
    CSkinSwitch control;
    Attach(control, kBox);
    const RECT clip{30, 0, 100, 27};
    // The clip meets the box in {30, 20, 40, 27}, 10 by 7 = 70 pixels.
    control.Paint(&target, &clip);
    EXPECT_EQ(Count(kBox, kOff), 70);
    // The pixel just left of the clip and the one on its bottom edge stay kBlank.
    EXPECT_EQ(At(29, 25), kBlank);
    EXPECT_EQ(At(30, 27), kBlank);
    control.SetState(TRUE);
    // The second paint overwrites the same 70 pixels from the on image.
    control.Paint(&target, &clip);
    EXPECT_EQ(Count(kBox, kOn), 70);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SwitchPicture, testing::Values(SurfaceKindGdi, SurfaceKindDirectDraw),
                         KindName());

} // namespace
