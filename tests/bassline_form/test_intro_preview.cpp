// The editor's intro animation and the pattern thumbnail it draws for the host.
#include "FormFixture.h"

#include "platform/screenshot.h"

namespace {

using Intro = ShownForm;

// Only step 1 holds a note, c-3. The intro first covers the whole grid in kLedColours[2], which
// hides the pattern until the intro ends.
TEST_F(Intro, FillsTheGridFromTheTopThenEmptiesItFromTheLeftThenShowsThePattern) {
    for (std::size_t s = 0; s < 16; ++s)
        state.notes[s] = {'-', '-', '-'};
    state.notes[0] = {'c', '-', '3'};
    form->ShowState(state);
    form->Show();
    ASSERT_TRUE(form->IntroRunning());
    EXPECT_EQ(form->PowerButton().ImageIndex(), 1) << "lit during the intro";

    PlayIntroTicks(1); // tick 0: row 1
    EXPECT_EQ(CellColour(16, 1), kLedColours[2]);
    EXPECT_EQ(CellColour(16, 2), kCellColour);
    PlayIntroTicks(13); // ticks 1-13: every row
    EXPECT_EQ(CellColour(1, 14), kLedColours[2]);
    EXPECT_EQ(CellColour(1, 12), kLedColours[2]) << "the pattern is not shown yet";

    // The click writes b-2 into step 2 at once, but the cell keeps following the intro: by tick 20
    // it is emptied along with its column.
    LeftClick(Cell(2, 1)); // an edit during the intro changes the state only
    EXPECT_EQ(state.notes[1], (StepNote{'b', '-', '2'}));
    PlayIntroTicks(7); // ticks 14-20: columns 1 to 6 emptied
    EXPECT_EQ(CellColour(6, 7), kCellColour);
    EXPECT_EQ(CellColour(7, 7), kLedColours[2]);
    EXPECT_EQ(CellColour(2, 1), kCellColour);

    // The intro still runs through the two quiet ticks after the grid is empty; the pattern
    // appears only at tick 33.
    PlayIntroTicks(12); // ticks 21-32: empty, then two quiet ticks
    EXPECT_TRUE(form->IntroRunning());
    EXPECT_EQ(CellColour(16, 14), kCellColour);
    PlayIntroTicks(1); // tick 33: the pattern
    EXPECT_FALSE(form->IntroRunning());
    // After the intro, colours follow the octave: c-3 in step 1 shows kLedColours[1], and b-2 in
    // step 2 shows kLedColours[0].
    EXPECT_EQ(CellColour(1, 12), kLedColours[1]);
    EXPECT_EQ(CellColour(2, 1), kLedColours[0]);
    EXPECT_EQ(CellColour(3, 1), kCellColour);
    EXPECT_EQ(form->PowerButton().ImageIndex(), 0);
    // More ticks change nothing once the intro has ended.
    PlayIntroTicks(5);
    EXPECT_EQ(CellColour(3, 1), kCellColour) << "the timer has stopped";
    form->Hide();
    form->Show();
    EXPECT_FALSE(form->IntroRunning()) << "the intro plays once per form";
}

// The form is built with both constructor arguments null and serves only to draw previews onto a
// grey canvas.
class Preview : public ::testing::Test {
  protected:
    static constexpr COLORREF kGrey = RGB(99, 99, 99);
    void SetUp() override {
        ResetEngine(state);
        state.samplesPerStep = 1000;
        state.stepCount = 16;
        for (auto& note : state.notes)
            note = {'-', '-', '-'};
        canvas.Fill(kGrey);
    }
    // 0x636363 is kGrey, 99 in every channel, so the byte order of the captured pixels does not
    // matter.
    bool Untouched() const {
        platform::Image image;
        platform::CaptureDC(canvas.DC(), image);
        for (std::uint32_t pixel : image.pixels)
            if (pixel != 0x636363u)
                return false;
        return true;
    }
    // Every area starts at (10, 5) and is 78 pixels high.
    static PreviewArea Area(int width, int start, int end) {
        PreviewArea area{};
        area.x = 10;
        area.y = 5;
        area.width = width;
        area.height = 78; // rows of 6 pixels
        area.startSample = start;
        area.endSample = end;
        return area;
    }

    TSynthState state{};
    TBitmapCanvas canvas{200, 100};
    TFormMirvelSynth form{nullptr, nullptr};
};

// 4000 samples at 1000 per step make four steps over 100 pixels, so step n starts at x 10 + 25n:
// 10, 35, 60 and 85. Octaves 2, 3 and 4 take kLedColours 0, 1 and 2.
TEST_F(Preview, FourStepsInAHundredPixelsDrawFourLedsTwentyFivePixelsWide) {
    state.notes[0] = {'c', '-', '2'};
    state.notes[1] = {'b', '-', '3'};
    state.notes[2] = {'e', '-', '4'};
    state.notes[4] = {'d', '-', '2'}; // beyond the range
    state.accents[3] = state.slides[3] = 1;
    form.DrawPatternPreview(canvas.DC(), Area(100, 0, 4000), state);
    struct Led {
        int x, y;
        COLORREF colour;
    };
    const Led leds[] = {{10, 5 + 66, kLedColours[0]}, {35, 5, kLedColours[1]}, {60, 5 + 42, kLedColours[2]}};
    for (const Led& led : leds) {
        EXPECT_EQ(GetPixel(canvas.DC(), led.x + 12, led.y + 6), led.colour);
        EXPECT_NE(GetPixel(canvas.DC(), led.x + 24, led.y + 6), kGrey) << "25 pixels wide";
        EXPECT_EQ(GetPixel(canvas.DC(), led.x + 12, led.y + 9), kGrey) << "9 pixels high";
    }
    EXPECT_EQ(GetPixel(canvas.DC(), 35, 5 + 66 + 4), kGrey) << "the first LED ends at 34";
    for (int y = 0; y < 100; ++y)
        EXPECT_EQ(GetPixel(canvas.DC(), 85 + 12, y), kGrey) << "rests, accents and slides draw nothing";
}

TEST_F(Preview, DrawsNothingForAreasItCannotFill) {
    // Every step holds a note, so any drawing at all would change the canvas.
    state.notes.fill({'a', '-', '2'});
    struct Case {
        const char* what;
        PreviewArea area;
        int samplesPerStep, stepCount;
    };
    const Case cases[] = {
        {"narrower than 32", Area(31, 0, 4000), 1000, 16},
        {"no step length", Area(100, 0, 4000), 0, 16},
        {"no steps", Area(100, 0, 4000), 1000, 0},
        {"an empty range", Area(100, 4000, 4000), 1000, 16},
        {"a reversed range", Area(100, 4000, 0), 1000, 16},
        {"less than one step", Area(100, 0, 999), 1000, 16},
        // Two billion steps of one sample: lights of 0 pixels, so none is drawn (and none is tried).
        {"steps narrower than half a pixel", Area(100, 0, 2000000000), 1, 16},
    };
    for (const Case& c : cases) {
        state.samplesPerStep = c.samplesPerStep;
        state.stepCount = c.stepCount;
        form.DrawPatternPreview(canvas.DC(), c.area, state);
        EXPECT_TRUE(Untouched()) << c.what;
    }
}

// Starting 1000 samples before zero, the first of four steps falls one step before step 1. It
// wraps to step 16 of 16, whose a-2 is drawn at the left of the area.
TEST_F(Preview, ARangeBeforeTheSongStartContinuesThePatternBackwards) {
    state.notes[15] = {'a', '-', '2'};
    form.DrawPatternPreview(canvas.DC(), Area(100, -1000, 3000), state);
    EXPECT_EQ(GetPixel(canvas.DC(), 10 + 12, 5 + 12 + 4), kLedColours[0]) << "step 16 comes before step 1";
}

} // namespace
