// Knobs: clamping, the hidden-parent rule, dragging and where the pointer is drawn.
#include "bassline/ui/Knobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8 x 8 pointer: magenta (the see-through key) around a white 4 x 4 square.
TBitmapCanvas PointerPicture() {
    // The canvas is filled with the key colour, then the white square covers x and y 2 to 5.
    TBitmapCanvas pointer(8, 8);
    pointer.Fill(RGB(255, 0, 255));
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT square{2, 2, 6, 6};
    FillRect(pointer.DC(), &square, white);
    DeleteObject(white);
    return pointer;
}

// The pointer sweeps from 40 to 320 degrees. The flag visible answers ParentVisible, and every
// OnChange logs the position read at that moment.
struct KnobUnderTest {
    TSimpleKnob knob{0, 0, 64, 64};
    bool visible = true;
    int changes = 0;
    std::vector<int> reported;
    KnobUnderTest() {
        knob.MinDeg = 40;
        knob.MaxDeg = 320;
        knob.ParentVisible = [this] { return visible; };
        knob.OnChange = [this] {
            ++changes;
            reported.push_back(knob.GetPosition());
        };
    }
};

// The default range clamps 140 to 100 and -3 to 0, and both reports arrive while the parent is
// shown.
TEST(Knob, PositionsAreClampedAndReportedOnlyWhileTheParentIsShown) {
    KnobUnderTest t;
    t.knob.SetPosition(140);
    EXPECT_EQ(t.knob.GetPosition(), 100);
    t.knob.SetPosition(-3);
    EXPECT_EQ(t.knob.GetPosition(), 0);
    EXPECT_EQ(t.changes, 2);
    t.visible = false;
    t.knob.SetPosition(70);
    EXPECT_EQ(t.knob.GetPosition(), 70);
    EXPECT_EQ(t.changes, 2) << "a hidden form's knob only moves";
    // Without ParentVisible set, the position is still stored.
    TSimpleKnob orphan(0, 0, 64, 64);
    orphan.SetPosition(30);
    EXPECT_EQ(orphan.GetPosition(), 30) << "a knob without a parent stores the position";
}

// Each pixel up or right adds 0.007 of the range, and each pixel down or left removes it. For
// 0..100 that is 0.7, so up 10 and right 5 add 10.5. The read position rounds the exact one:
// 12.504 reads as 13, while 60.5 reads as 60.
TEST(Knob, DraggingMovesByAFractionOfTheRangePerPixel) {
    struct Case {
        const char* what;
        int min, max, start;
        std::vector<POINT> moves; // with the left button held; the first only arms the drag
        double exact;
        int read;
    };
    const std::vector<Case> cases = {
        {"up 10 and right 5 from 50 gives 60.5, read as 60", 0, 100, 50, {{20, 20}, {25, 10}}, 60.5, 60},
        {"down far never goes below the minimum", 0, 100, 50, {{20, 20}, {20, 200}, {20, 300}}, 0.0, 0},
        {"the tune knob moves 0.168 per pixel", 0, 24, 12, {{0, 0}, {3, 0}}, 12.504, 13},
        {"the first move only arms", 0, 100, 50, {{40, 40}}, 50.0, 50},
    };
    for (const Case& c : cases) {
        KnobUnderTest t;
        t.knob.Min = c.min;
        t.knob.Max = c.max;
        t.knob.SetPosition(c.start);
        t.changes = 0;
        for (const POINT& p : c.moves)
            t.knob.MouseMove(ssLeft, p.x, p.y);
        EXPECT_NEAR(t.knob.ExactPosition(), c.exact, 1e-9) << c.what;
        EXPECT_EQ(t.knob.GetPosition(), c.read) << c.what;
        // The arming move counts as a report too.
        EXPECT_EQ(t.changes, static_cast<int>(c.moves.size())) << c.what << ": every move reports";
    }
}

// Shift held with the left button ends the drag. The next plain left move re-arms at its point,
// and one pixel up from there adds 0.7.
TEST(Knob, AMoveWithoutExactlyTheLeftButtonEndsTheDrag) {
    KnobUnderTest t;
    t.knob.SetPosition(50);
    t.knob.MouseMove(ssLeft, 0, 0);
    t.knob.MouseMove(ssLeft | ssShift, 0, -50);
    t.knob.MouseMove(ssLeft, 0, -60); // arms again: no jump by the 60 pixels travelled meanwhile
    EXPECT_EQ(t.knob.GetPosition(), 50);
    t.knob.MouseMove(ssLeft, 0, -61);
    EXPECT_NEAR(t.knob.ExactPosition(), 50.7, 1e-9);
}

// Position 0 puts the pointer at the lower left, 50 at the top centre and 100 at the lower right;
// 250 is clamped to 100.
TEST(Knob, ThePointerTravelsFromLowerLeftOverTheTopToLowerRight) {
    struct Case {
        const char* what;
        int position;
        int x, y; // top-left corner of the pointer
    };
    const Case cases[] = {{"minimum", 0, 16, 42},
                          {"middle", 50, 28, 10},
                          {"maximum", 100, 40, 42},
                          {"beyond the range", 250, 40, 42}};
    const TBitmapCanvas background(64, 64); // black
    for (const Case& c : cases) {
        KnobUnderTest t;
        t.knob.SetBackground(background);
        t.knob.SetBitmap(PointerPicture());
        t.knob.SetPosition(c.position);
        const HDC face = t.knob.Face().DC();
        // Opaque pixels blend in 255/256 of the pointer and 1/256 of the background.
        EXPECT_EQ(GetPixel(face, c.x + 3, c.y + 3), RGB(254, 254, 254)) << c.what;
        EXPECT_EQ(GetPixel(face, c.x + 2, c.y + 2), RGB(135, 135, 135)) << c.what << ": soft edge";
        // The pixel at (1, 1) is key colour in the pointer, so the black background shows through.
        EXPECT_EQ(GetPixel(face, c.x + 1, c.y + 1), RGB(0, 0, 0)) << c.what << ": key colour shows through";
    }
}

// Without SetBitmap the knob never paints, and its face stays empty.
TEST(Knob, WithoutAPointerPictureNothingIsDrawn) {
    KnobUnderTest t;
    int painted = 0;
    t.knob.Painted = [&](const TSimpleKnob&) { ++painted; };
    t.knob.SetBackground(TBitmapCanvas(64, 64));
    t.knob.SetPosition(10);
    EXPECT_EQ(painted, 0);
    EXPECT_TRUE(t.knob.Face().Empty());
}

// With Min equal to Max the pointer stays at MinDeg. 40 degrees gives (-sin 40, cos 40), about
// (-0.643, 0.766), and with y running down the screen that points to the lower left.
TEST(Knob, AKnobWithoutARangeKeepsItsPointerAtTheStartAngle) {
    TSimpleKnob knob(0, 0, 64, 64);
    knob.Min = knob.Max = 5;
    knob.MinDeg = 40;
    double dx = 0, dy = 0;
    knob.PositionToVector(5, dx, dy);
    EXPECT_NEAR(dx, -0.6427876, 1e-6);
    EXPECT_NEAR(dy, 0.7660444, 1e-6);
}

} // namespace
