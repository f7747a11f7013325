// Value and spin fields: the number <-> value mappings of the editor's fields, the seven-segment images,
// right-aligned layout on digit columns, the black key on DirectDraw, and the spin field's stepping.
#include <cmath>

#include "CaseNames.h"
#include "drummachine/controls/CSpinField.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

// 20 pixels high: digits of 8 x 16 on columns 9 pixels wide, three columns in 27 pixels.
constexpr RECT kField{60, 100, 87, 120};
// Columns stand 9 pixels apart, the 8-pixel digit plus one pixel of gap, so column n's image
// starts at left + 1 + 9 n; the 27-pixel field holds three columns, and a fourth would start at x
// 88, past the field's right edge 87.
constexpr int kStep = 9;

using casenames::PrintTo;

// One row of the mapping table: the field's display and value ranges, a value given to
// DisplayFromValue and the number expected back.
struct MappingCase {
    const char* name;
    int displayMin, displayMax;
    float valueMin, valueMax;
    float value;
    int display;
};

// The expected numbers are truncated, not rounded: 8192 of 0 .. 16384 is 499.5 of 999 and gives
// 499; pan 399 of 0 .. 800 is 99.75 of 200, truncated to 99 before the offset -100, giving -1,
// while 401 gives 100.25, then 100, then 0.
const MappingCase kMappingCases[] = {
    {"CutoffHalfwayTruncates", 0, 999, 0, 16384, 8192, 499},
    {"CutoffTop", 0, 999, 0, 16384, 16384, 999},
    {"PanCentreIsZero", -100, 100, 0, 800, 400, 0},
    {"PanLeftEnd", -100, 100, 0, 800, 0, -100},
    {"PanTruncatesBeforeTheOffset", -100, 100, 0, 800, 399, -1},
    {"PanJustRightOfCentre", -100, 100, 0, 800, 401, 0},
    {"ResonanceBottom", 0, 999, 1, 32, 1, 0},
    {"ResonanceTop", 0, 999, 1, 32, 32, 999},
    {"VolumeTop", 0, 999, 0, 32768, 32768, 999},
    {"VelocityIsShownAsItIs", 1, 127, 1, 127, 64, 64},
    {"PitchIsShownAsItIs", -24, 24, -24, 24, -7, -7},
    {"EmptyValueRangeShowsTheLowestNumber", 0, 100, 5, 5, 5, 0},
};

class DisplayMapping : public testing::TestWithParam<MappingCase> {};

// Only the four range fields are set and no surface is attached: the mapping is plain arithmetic.
TEST_P(DisplayMapping, DisplayFromValue) {
    const MappingCase& c = GetParam();
    CValueField field;
    field.displayMin = c.displayMin;
    field.displayMax = c.displayMax;
    field.valueMin = c.valueMin;
    field.valueMax = c.valueMax;
    EXPECT_EQ(field.DisplayFromValue(c.value), c.display);
}

INSTANTIATE_TEST_SUITE_P(ValueField, DisplayMapping, testing::ValuesIn(kMappingCases), RowName());

// Unlike DisplayFromValue, ValueFromDisplay keeps the fraction: display 1 of 0 .. 999 gives 16384
// / 999, about 16.4, not 16.
TEST(ValueFromDisplay, KeepsTheFractionAndRoundTripsThePitch) {
    CValueField field;
    field.displayMin = 0;
    field.displayMax = 999;
    field.valueMin = 0;
    field.valueMax = 16384;
    EXPECT_DOUBLE_EQ(field.ValueFromDisplay(1), 16384.0 / 999.0);
    field.valueMin = 1;
    field.valueMax = 32;
    EXPECT_DOUBLE_EQ(field.ValueFromDisplay(999), 32.0);
    // Chained assignments give display and value the same range -24 .. 24, so all 49 pitches
    // should map to themselves both ways.
    field.displayMin = field.valueMin = -24;
    field.displayMax = field.valueMax = 24;
    for (int pitch = -24; pitch <= 24; ++pitch) {
        EXPECT_DOUBLE_EQ(field.ValueFromDisplay(pitch), pitch);
        // The double is narrowed to float before mapping back; the round trip must still land on
        // the same whole number after truncation.
        EXPECT_EQ(field.DisplayFromValue(float(field.ValueFromDisplay(pitch))), pitch);
    }
}

class ValueFieldTest : public SkinTest {
  protected:
    // Which digit image the target shows at a point: its index, -1 for untouched target, -2 for neither.
    int GlyphAt(CValueField& field, POINT at) {
        // Every digit image has the same size, so image 0's size stands for all of them.
        const int width = field.DigitImage(0).GetWidth(), height = field.DigitImage(0).GetHeight();
        // A patch of the target still entirely kBlank means nothing was copied there.
        if (Count({at.x, at.y, at.x + width, at.y + height}, kBlank) == width * height)
            return -1;
        // Compares the patch pixel by pixel with each image from 0 to the minus image and answers
        // the first that matches.
        for (int index = 0; index <= CValueField::kMinusImage; ++index) {
            CDrawSurface& image = field.DigitImage(index);
            bool same = true;
            for (int y = 0; y < height && same; ++y)
                for (int x = 0; x < width && same; ++x)
                    same = At(image, x, y) == At(at.x + x, at.y + y);
            if (same)
                return index;
        }
        return -2;
    }
};

TEST_F(ValueFieldTest, DigitImagesAreSizedFromTheFieldHeight) {
    struct {
        int height, width, digitHeight;
    } const sizes[] = {{20, 8, 16}, {24, 9, 19}, {13, 5, 10}, {10, 4, 8}};
    for (const auto& size : sizes) {
        CValueField field;
        Attach(field, {0, 0, 40, size.height});
        for (int index = 0; index <= CValueField::kMinusImage; ++index) {
            EXPECT_EQ(field.DigitImage(index).GetWidth(), size.width) << size.height;
            EXPECT_EQ(field.DigitImage(index).GetHeight(), size.digitHeight) << size.height;
        }
    }
}

// Strokes are lines that leave out their last pixel: on 8 x 16 images the right column is x = 7, the bottom
// row y = 15 and the middle row y = 8.
TEST_F(ValueFieldTest, SegmentsAreOnePixelLinesWithoutTheirLastPixel) {
    // One image's index with points expected white and points expected black.
    struct Probe {
        int image;
        std::vector<POINT> white, black;
    };
    // Image 1's right stroke is white from y 0 to 14 but black at y 15, and the minus runs from x
    // 0 to 6 on row 8 with x 7 black: each line leaves out its end pixel.
    const Probe probes[] = {
        {0, {{3, 0}, {7, 7}, {7, 15}, {3, 15}, {0, 7}, {0, 0}}, {{3, 8}, {3, 4}}},
        {1, {{7, 0}, {7, 14}}, {{7, 15}, {0, 0}, {3, 8}}},
        {7, {{0, 8}, {0, 1}, {3, 0}, {7, 14}}, {{0, 12}, {3, 15}, {7, 15}}},
        {8, {{3, 0}, {3, 8}, {0, 12}, {7, 12}, {3, 15}}, {{3, 4}, {3, 12}}},
        {CValueField::kMinusImage, {{0, 8}, {6, 8}}, {{7, 8}, {3, 0}, {3, 15}}},
    };
    // kField's height of 20 gives the 8 x 16 images the probes assume.
    CValueField field;
    Attach(field, kField);
    for (const Probe& probe : probes) {
        for (POINT p : probe.white)
            EXPECT_EQ(At(field.DigitImage(probe.image), p.x, p.y), kWhite)
                << probe.image << " " << p.x << "," << p.y;
        for (POINT p : probe.black)
            EXPECT_EQ(At(field.DigitImage(probe.image), p.x, p.y), kBlack)
                << probe.image << " " << p.x << "," << p.y;
    }
}

struct LayoutCase {
    const char* name;
    int displayed;
    std::vector<int> columns; // the image shown at each column from the field's left (-1: nothing)
};

constexpr int kMinus = CValueField::kMinusImage;
// Numbers are right-aligned in three columns: 5 lands in column 2, -24 fills all three, and -100's
// fourth character puts its last 0 in column 3, past the field; the fourth entry also checks that
// nothing else is drawn beyond the edge.
const LayoutCase kLayoutCases[] = {
    {"OneDigitStandsInTheLastColumn", 5, {-1, -1, 5, -1}},
    {"ZeroIsShown", 0, {-1, -1, 0, -1}},
    {"ThreeDigitsFillTheField", 999, {9, 9, 9, -1}},
    {"MinusSignTakesAColumn", -24, {kMinus, 2, 4, -1}},
    {"TooLongANumberRunsPastTheRightEdge", -100, {kMinus, 1, 0, 0}},
};

class ValueFieldLayout : public ValueFieldTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(ValueFieldLayout, RightAlignedOnDigitColumns) {
    const LayoutCase& c = GetParam();
    CValueField field;
    Attach(field, kField);
    field.displayed = c.displayed;
    PaintAll(field);
    for (std::size_t column = 0; column < c.columns.size(); ++column) {
        // Column origins are offset one pixel right and down from the field's corner: column 0
        // starts at (61, 101).
        const POINT at{kField.left + 1 + LONG(column) * kStep, kField.top + 1};
        EXPECT_EQ(GlyphAt(field, at), c.columns[column]) << "column " << column;
    }
    // Painting sends nothing to the listener.
    EXPECT_TRUE(listener.codes.empty());
}

INSTANTIATE_TEST_SUITE_P(ValueField, ValueFieldLayout, testing::ValuesIn(kLayoutCases), RowName());

class ValueFieldKey : public ValueFieldTest, public testing::WithParamInterface<SurfaceKind> {};

// DirectDraw copies leave the digit images' black out; GDI copies every pixel (the skin is black there).
TEST_P(ValueFieldKey, BlackIsLeftOutOnlyOnDirectDraw) {
    MakeSkin(GetParam());
    CValueField field;
    Attach(field, kField);
    field.displayed = 1;
    // The clip covers only the field's top-left pixel, yet the digit in column 2 is expected
    // drawn, so the clip does not limit the digit copies.
    const RECT clip{kField.left, kField.top, kField.left + 1, kField.top + 1};
    field.Paint(&target, &clip);
    // Digit 1 sits in the last column at x 79; its right stroke at x + 7 is white, its left column
    // is black in the image and is left out on DirectDraw, and x 78 lies in the gap between
    // columns.
    const POINT at{kField.left + 1 + 2 * kStep, kField.top + 1};
    EXPECT_EQ(At(at.x + 7, at.y), kWhite);
    EXPECT_EQ(At(at.x, at.y), GetParam() == SurfaceKindDirectDraw ? kBlank : kBlack);
    EXPECT_EQ(At(at.x - 1, at.y), kBlank);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ValueFieldKey, testing::Values(SurfaceKindGdi, SurfaceKindDirectDraw),
                         KindName());

TEST_F(ValueFieldTest, TakesNoMouseMessage) {
    CValueField field;
    Attach(field, kField);
    // Every kind of mouse message at a point inside kField is ignored: no codes and no cursor
    // change.
    Run(field, {Hover(70, 110, FALSE), Press(70, 110, FALSE), Drag(70, 110, FALSE), Release(70, 110, FALSE),
                DoubleClick(70, 110, FALSE)});
    EXPECT_TRUE(listener.codes.empty());
    ExpectCursor(Shown::Unchanged);
}

// The pitch field: numbers and values both -24 .. 24, the up/down area beside the number.
constexpr RECT kSpinNumber{60, 130, 87, 150};
// kUpperHalf and kLowerHalf are each 10 x 10, which is why 100 pixels are counted below; row 140
// steps up but is painted in the lower rectangle.
constexpr RECT kSpinArea{90, 130, 100, 150}; // rows 130 .. 140 step up, 141 .. 149 down
constexpr RECT kUpperHalf{90, 130, 100, 140};
constexpr RECT kLowerHalf{90, 140, 100, 150};

// start is the displayed number before the steps; upHeld and downHeld are whether each half is
// painted pressed afterwards.
struct SpinCase {
    const char* name;
    int start;
    std::vector<Step> steps;
    int displayed;
    std::vector<int> codes;
    bool upHeld, downHeld;
    Shown cursor;
};

constexpr UINT kShift = MK_LBUTTON | MK_SHIFT;

// Shift steps by five but stops at the ends: 3 gives 8, 22 gives 24 rather than 27. A double click
// steps once more, so press, release, double click, release ends at 2 with codes 0, 1, 0 each
// round.
const SpinCase kSpinCases[] = {
    {"UpperHalfStepsUp", 0, {Press(95, 132)}, 1, {0, 1}, true, false, Shown::Unchanged},
    {"MiddleRowBelongsToTheUpperHalf", 0, {Press(95, 140)}, 1, {0, 1}, true, false, Shown::Unchanged},
    {"LowerHalfStepsDown", 0, {Press(95, 141)}, -1, {0, 1}, false, true, Shown::Unchanged},
    {"AtTheTopAClickUpStillReports", 24, {Press(95, 132)}, 24, {0, 1}, true, false, Shown::Unchanged},
    {"ShiftStepsFive", 3, {Press(95, 132, TRUE, kShift)}, 8, {0, 1}, true, false, Shown::Unchanged},
    {"ShiftStopsAtTheTop", 22, {Press(95, 132, TRUE, kShift)}, 24, {0, 1}, true, false, Shown::Unchanged},
    {"ShiftStopsAtTheBottom",
     -22,
     {Press(95, 145, TRUE, kShift)},
     -24,
     {0, 1},
     false,
     true,
     Shown::Unchanged},
    {"PressWithoutButtonFlagStillSteps",
     0,
     {Press(95, 132, TRUE, 0)},
     1,
     {0, 1},
     true,
     false,
     Shown::Unchanged},
    {"ReleaseLetsGoWithARedraw",
     0,
     {Press(95, 145), Release(95, 145)},
     -1,
     {0, 1, 0},
     false,
     false,
     Shown::Unchanged},
    {"DoubleClickStepsOnceMore",
     0,
     {Press(95, 132), Release(95, 132), DoubleClick(95, 132), Release(95, 132)},
     2,
     {0, 1, 0, 0, 1, 0},
     false,
     false,
     Shown::Unchanged},
    {"HeldMoveOverTheAreaShowsThePressedCursor",
     0,
     {Press(95, 132), Drag(95, 147)},
     1,
     {0, 1},
     true,
     false,
     Shown::Pressed},
    {"HeldMoveElsewhereIsTakenAndLeavesTheCursor",
     0,
     {Press(95, 132), Drag(20, 20)},
     1,
     {0, 1},
     true,
     false,
     Shown::Unchanged},
    {"IdleMoveOverTheAreaShowsTheHoverCursor", 0, {Hover(95, 135, FALSE)}, 0, {}, false, false, Shown::Hover},
    {"PressOnTheNumberIsNotTaken",
     0,
     {Press(70, 140, FALSE), Release(70, 140, FALSE)},
     0,
     {},
     false,
     false,
     Shown::Unchanged},
};

class SpinSequence : public SkinTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(SpinSequence, NumberCodesHalvesAndCursor) {
    const SpinCase& c = GetParam();
    CSpinField spin;
    Attach(spin, kSpinNumber, &kSpinArea);
    spin.displayMin = -24;
    spin.displayMax = 24;
    spin.valueMin = -24;
    spin.valueMax = 24;
    // With equal ranges SetValue must show the start number exactly; the assert makes sure each
    // case begins where it says.
    spin.SetValue(float(c.start));
    ASSERT_EQ(spin.displayed, c.start);
    Run(spin, c.steps);
    EXPECT_EQ(spin.displayed, c.displayed);
    EXPECT_EQ(listener.codes, c.codes);
    ExpectCursor(c.cursor);
    PaintAll(spin);
    // After painting, each half must be entirely kOn if held and entirely kOff if not.
    EXPECT_EQ(Count(kUpperHalf, c.upHeld ? kOn : kOff), 100);
    EXPECT_EQ(Count(kLowerHalf, c.downHeld ? kOn : kOff), 100);
}

INSTANTIATE_TEST_SUITE_P(SpinField, SpinSequence, testing::ValuesIn(kSpinCases), RowName());

TEST_F(ValueFieldTest, SpinFieldOccupiesTheNumberAndItsArea) {
    CSpinField spin;
    Attach(spin, kSpinNumber, &kSpinArea);
    // The spin field's rectangle joins the number and its area: left 60 from the number, right 100
    // from the area.
    EXPECT_EQ(Text(*spin.GetRect()), Text({60, 130, 100, 150}));
}

} // namespace
