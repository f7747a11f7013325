// Knob: nudges, drags of 2 degrees per pixel stopping at the sweep's ends, the double-click reset, the
// setters, and the pointer's colour at and away from the default.
#include "CaseNames.h"
#include "drummachine/controls/CSkinKnob.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

// 24 x 24 with its centre at (32, 112); x > 32 is the right half.
constexpr RECT kKnob{20, 100, 44, 124};
// The top of a pan knob's range; its default of 400 is the middle.
constexpr float kPanRange = 800.0f;
constexpr float kTolerance = 0.01f;

// The pan value after turning the knob by some degrees from a start (300 degrees sweep the range).
constexpr float Turned(float start, float degrees) {
    // One degree is 800 / 300 of a step, so Turned(400, 1) is about 402.67 and Turned(400, -1)
    // about 397.33.
    return start + kPanRange * degrees / 300.0f;
}

using casenames::PrintTo;

// steps are the mouse events in order, value the expected end value, codes the listener's reports
// in order, and cursor the cursor shown last.
struct KnobCase {
    const char* name;
    float start; // a pan knob: 0 .. 800, default 400
    std::vector<Step> steps;
    float value;
    std::vector<int> codes;
    Shown cursor;
};

// Press, release and drag all report code 1 and the double click reports 1, while the press itself
// reports 0. Degrees add up as the cases show: the press nudges 1 degree up on the right half,
// down on the left half or centre column. Each dragged pixel then counts 2 degrees, up and right
// positive, down and left negative. Pressing at (24, 112) and dragging to (19, 122) gives -1 - 20
// - 10. Past the stop, motion back starts from the end itself: from 800, 10 px down gives
// Turned(800, -20).
const KnobCase kKnobCases[] = {
    {"ClickOnTheRightHalfTurnsUpOneDegree",
     400,
     {Press(40, 112), Release(40, 112)},
     Turned(400, 1),
     {0, 1},
     Shown::Hover},
    {"ClickOnTheLeftHalfTurnsDownOneDegree",
     400,
     {Press(24, 112), Release(24, 112)},
     Turned(400, -1),
     {0, 1},
     Shown::Hover},
    {"ClickOnTheCentreColumnTurnsDown",
     400,
     {Press(32, 112), Release(32, 112)},
     Turned(400, -1),
     {0, 1},
     Shown::Hover},
    {"ValueFollowsTheNudgeOnlyAtTheRelease", 400, {Press(40, 112)}, 400, {0}, Shown::Pressed},
    {"ClickAtTheMinimumStaysThere", 0, {Press(24, 112), Release(24, 112)}, 0, {0, 1}, Shown::Hover},
    {"DragUpTenPixelsTurnsTwentyDegrees",
     400,
     {Press(40, 112), Drag(40, 102), Release(40, 102)},
     Turned(400, 1 + 20),
     {0, 1, 1},
     Shown::Hover},
    {"DragRightFivePixelsTurnsTenDegrees",
     400,
     {Press(40, 112), Drag(45, 112), Release(45, 112)},
     Turned(400, 1 + 10),
     {0, 1, 1},
     Shown::Normal},
    {"DragDownAndLeftTurnsBack",
     400,
     {Press(24, 112), Drag(19, 122), Release(19, 122)},
     Turned(400, -1 - 20 - 10),
     {0, 1, 1},
     Shown::Normal},
    {"DragPastTheTopStopsAtTheMaximum",
     400,
     {Press(40, 112), Drag(40, -200), Drag(40, -300), Release(40, -300)},
     800,
     {0, 1, 1, 1},
     Shown::Normal},
    {"TheStopDoesNotWrapOrStoreTheExcess",
     400,
     {Press(40, 112), Drag(40, -300), Drag(40, -290), Release(40, -290)},
     Turned(800, -20),
     {0, 1, 1, 1},
     Shown::Normal},
    {"DragPastTheBottomStopsAtTheMinimum",
     400,
     {Press(24, 112), Drag(24, 500), Release(24, 500)},
     0,
     {0, 1, 1},
     Shown::Normal},
    {"PressWithoutButtonFlagIsTakenButChangesNothing",
     400,
     {Press(40, 112, TRUE, 0), Release(40, 112, FALSE)},
     400,
     {},
     Shown::Hover},
    {"IdleMoveIsNeverTaken", 400, {Hover(30, 110, FALSE)}, 400, {}, Shown::Hover},
    {"PressOutsideIsNotTaken",
     400,
     {Press(50, 112, FALSE), Press(44, 112, FALSE)},
     400,
     {},
     Shown::Unchanged},
    {"DoubleClickRestoresTheDefault",
     100,
     {Press(40, 112), Release(40, 112), DoubleClick(40, 112), Release(40, 112, FALSE)},
     400,
     {0, 1, 0, 1},
     Shown::Hover},
    {"DoubleClickAtTheDefaultStillReports", 400, {DoubleClick(40, 112)}, 400, {1}, Shown::Unchanged},
    {"DoubleClickOutsideIsNotTaken", 100, {DoubleClick(50, 112, FALSE)}, 100, {}, Shown::Unchanged},
};

class KnobSequence : public SkinTest, public testing::WithParamInterface<KnobCase> {};

// Each case starts from a pan range of 0..800 with default 400, then sets its own start value.
TEST_P(KnobSequence, ValueCodesAndCursor) {
    const KnobCase& c = GetParam();
    CSkinKnob knob;
    Attach(knob, kKnob);
    knob.SetRange(0, kPanRange, 400);
    knob.SetValue(c.start);
    Run(knob, c.steps);
    EXPECT_NEAR(knob.value, c.value, kTolerance);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
}

// RowName names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Knob, KnobSequence, testing::ValuesIn(kKnobCases), RowName());

using KnobTest = SkinTest;

TEST_F(KnobTest, SettersKeepTheValueInRangeAndTheAngleOnTheSweep) {
    CSkinKnob knob;
    Attach(knob, kKnob);
    knob.SetRange(0, 16384, 16384);
    // The angle is 30 degrees plus 300 times the value's fraction of the range, so value 0 gives
    // 30 degrees, or a twelfth of a turn.
    EXPECT_NEAR(knob.GetAngle(), 6.2832f / 12, 1e-5f); // value 0: 30 degrees
    EXPECT_TRUE(knob.SetValue(8192));
    EXPECT_NEAR(knob.GetAngle(), 3.1416f, 1e-4f); // the middle points up
    // Setting values in code reported only code 0, never the user's code 1.
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 0}));

    listener.Clear();
    // Values outside 0..16384 are refused with false and leave the value as it was.
    EXPECT_FALSE(knob.SetValue(16385));
    EXPECT_FALSE(knob.SetValue(-1));
    // Setting the value it already holds returns true, but the empty code list below shows it
    // reports nothing.
    EXPECT_TRUE(knob.SetValue(8192));
    EXPECT_EQ(knob.value, 8192);
    EXPECT_NEAR(knob.GetAngle(), 3.1416f, 1e-4f);
    EXPECT_TRUE(listener.codes.empty());

    // A new range keeps the value even outside it; its angle is taken round the full turn, then stopped
    // at the sweep's ends: 150 of 0..100 is 480 degrees, that is 120.
    EXPECT_TRUE(knob.SetValue(150));
    knob.SetRange(0, 100, 0);
    EXPECT_EQ(knob.value, 150);
    EXPECT_NEAR(knob.GetAngle(), 6.2832f / 3, 1e-4f);
    knob.SetRange(0, 10, 0); // 4530 degrees, that is 210
    EXPECT_NEAR(knob.GetAngle(), 6.2832f * 210 / 360, 1e-3f);
    // 30 + 300 * 150 / 180 gives 280 degrees, inside the sweep, so it stays.
    knob.SetRange(0, 180, 0); // 280 degrees
    EXPECT_NEAR(knob.GetAngle(), 6.2832f * 280 / 360, 1e-4f);
    knob.SetRange(0, 140, 0); // 351 degrees, stopped at 330
    EXPECT_NEAR(knob.GetAngle(), 6.2832f * 11 / 12, 1e-5f);
}

struct PointerCase {
    const char* name;
    float minimum, maximum, defaultValue, value;
    COLORREF colour;
    POINT onPointer;
};

constexpr COLORREF kLight = RGB(170, 170, 170);
constexpr COLORREF kDark = RGB(100, 100, 100);

// Positions are relative to the centre (32, 112): up is (32, 109) at 180 degrees, down-right (34,
// 115) at 330, down-left (30, 115) at 30.
const PointerCase kPointerCases[] = {
    {"CutoffAtItsDefaultMaximumIsLightAndPointsDownRight", 0, 16384, 16384, 16384, kLight, {34, 115}},
    {"CutoffAwayFromItsDefaultIsDark", 0, 16384, 16384, 8192, kDark, {32, 109}},
    {"PanAtItsDefaultCentreIsLightAndPointsUp", 0, 800, 400, 400, kLight, {32, 109}},
    {"ResonanceAtItsDefaultMinimumIsLightAndPointsDownLeft", 1, 32, 1, 1, kLight, {30, 115}},
    {"DistortionJustAboveItsDefaultIsDark", 0, 16384, 0, 1, kDark, {30, 115}},
};

class KnobPointer : public SkinTest, public testing::WithParamInterface<PointerCase> {};

TEST_P(KnobPointer, ColourAndDirection) {
    const PointerCase& c = GetParam();
    // Each case is drawn on both surface kinds and must give the same pixels.
    for (SurfaceKind kind : {SurfaceKindGdi, SurfaceKindDirectDraw}) {
        MakeSkin(kind);
        CSkinKnob knob;
        Attach(knob, kKnob);
        knob.SetRange(c.minimum, c.maximum, c.defaultValue);
        knob.SetValue(c.value);
        PaintAll(knob);
        // The pointer is light only at the default value; other is the colour that must not
        // appear.
        const COLORREF other = c.colour == kLight ? kDark : kLight;
        EXPECT_EQ(At(c.onPointer.x, c.onPointer.y), c.colour) << kind;
        // No pixel of the knob takes the other pointer colour.
        EXPECT_EQ(Count(kKnob, other), 0) << kind;
        // Each of the 576 knob pixels is either the off image or the pointer colour.
        EXPECT_EQ(Count(kKnob, kOff) + Count(kKnob, c.colour), 24 * 24) << kind;
        // Nothing is drawn outside the knob's 24 x 24 rectangle.
        EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight - 24 * 24) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Knob, KnobPointer, testing::ValuesIn(kPointerCases), RowName());

} // namespace
