// The tune knob's note name as a tool-tip: shown once the pointer rests on the knob while the application's
// tool-tips are on, following the note, and gone on leaving, pressing and hiding.
#include "FormFixture.h"

#include "bassline/ui/Application.h"
#include "platform/screenshot.h"

#include <functional>

namespace {

// Tool-tips depend on the application-wide ShowHint flag. The fixture turns it on before showing
// the form and off again at teardown, so other tests see it off.
class FormHints : public ShownForm {
  protected:
    void SetUp() override {
        ShownForm::SetUp();
        Application().ShowHint = true;
        ShowAndFinishIntro();
    }
    void TearDown() override {
        Application().ShowHint = false;
        ShownForm::TearDown();
    }
    // The pointer to a client point of the form, as a person moves it.
    void PointTo(POINT client) {
        ClientToScreen(form->Handle(), &client);
        platform::InjectMouseMove(client);
        platform::PumpMessages();
    }
    // The tip's rest time passes by playing timer ticks rather than by waiting.
    void Rest() { PlayIntroTicks(platform::ToolTip::kRestTime / 20); }
    const platform::ToolTip& Tip() const { return *form->HintTip(); }
    static POINT Centre(const TControlBounds& b) { return POINT{b.left + b.width / 2, b.top + b.height / 2}; }
};

TEST_F(FormHints, RestingOnTheTuneKnobShowsItsNoteBesideThePointer) {
    const POINT knob = Centre(kTuneKnob);
    // Arriving is not enough; the tip appears only after the rest.
    PointTo(knob);
    EXPECT_FALSE(Tip().Shown());
    Rest();
    ASSERT_TRUE(Tip().Shown());
    EXPECT_EQ(Tip().Text(), "C-2");
    EXPECT_TRUE(IsWindowVisible(Tip().Window()));
    RECT placed{};
    GetWindowRect(Tip().Window(), &placed);
    POINT pointer = knob;
    ClientToScreen(form->Handle(), &pointer);
    // The tip's top-left corner sits at the pointer's x and kBelowPointer pixels below it.
    EXPECT_EQ(placed.left, pointer.x);
    EXPECT_EQ(placed.top, pointer.y + platform::ToolTip::kBelowPointer);
    platform::Image picture;
    ASSERT_TRUE(platform::CaptureWindow(Tip().Window(), picture, false));
    EXPECT_EQ(picture.ColorAt(2, 1), GetSysColor(COLOR_INFOBK));

    // Knobs without a hint, buttons and the grid have no tip.
    for (const POINT elsewhere : {Centre(kCutoffKnob), Centre(kPowerButton), Cell(3, 3), POINT{400, 10}}) {
        PointTo(elsewhere);
        Rest();
        EXPECT_FALSE(Tip().Shown()) << elsewhere.x << ", " << elsewhere.y;
    }
}

TEST_F(FormHints, TheShownTipFollowsTheNote) {
    PointTo(Centre(kTuneKnob));
    Rest();
    ASSERT_TRUE(Tip().Shown());
    // 1/12 is one step above the middle: position 13, note C#2.
    state.tune = 1.0 / 12.0; // the host loads a state a semitone up
    form->ShowState(state);
    EXPECT_EQ(Tip().Text(), "C#2");
    // The double click returns the knob to 12. The tip already shown updates to C-2 and stays.
    form->Knob_TuneDblClick();
    EXPECT_EQ(Tip().Text(), "C-2");
    EXPECT_TRUE(Tip().Shown());
}

TEST_F(FormHints, PressingHidesItAndTurningTheKnobShowsNoneUntilThePointerRestsAgain) {
    const POINT knob = Centre(kTuneKnob);
    PointTo(knob);
    Rest();
    ASSERT_TRUE(Tip().Shown());
    POINT screen = knob;
    ClientToScreen(form->Handle(), &screen);
    platform::InjectMouseButton(platform::MouseButton::Left, true, screen);
    platform::PumpMessages();
    EXPECT_FALSE(Tip().Shown());
    for (int step = 1; step <= 20; ++step) { // up by 20 pixels: 3.36 notes
        platform::InjectMouseMove(POINT{screen.x, screen.y - step});
        platform::PumpMessages();
    }
    // The drag ended at 12 + 3.36 = 15.36, read as 15, which is D#2, but the held button keeps the
    // tip away.
    Rest();
    EXPECT_FALSE(Tip().Shown()) << "no tip while the button is held";
    platform::InjectMouseButton(platform::MouseButton::Left, false, POINT{screen.x, screen.y - 20});
    // After the release, one more pixel up is a move without a button. It turns nothing and starts
    // a new rest on the knob.
    PointTo(POINT{knob.x, knob.y - 21});
    Rest();
    ASSERT_TRUE(Tip().Shown());
    EXPECT_EQ(Tip().Text(), "D#2");
}

TEST_F(FormHints, LeavingTheKnobOrHidingTheFormHidesIt) {
    struct Case {
        const char* what;
        std::function<void()> away;
    };
    const Case cases[] = {
        {"onto the background",
         [this] {
             PointTo(POINT{400, 10});
         }},
        {"the host hides the editor", [this] { form->Hide(); }},
        {"the power switch closes it", [this] { SendMessageA(form->Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        form->Show();
        // Moving away first makes the next move onto the knob a fresh arrival, even when the
        // previous case ended with the pointer there.
        PointTo(POINT{0, 0});
        PointTo(Centre(kTuneKnob));
        Rest();
        ASSERT_TRUE(Tip().Shown()) << c.what;
        c.away();
        EXPECT_FALSE(Tip().Shown()) << c.what;
        EXPECT_FALSE(IsWindowVisible(Tip().Window())) << c.what;
    }
}

TEST_F(FormHints, NothingShowsWhileTheApplicationsToolTipsAreOff) {
    Application().ShowHint = false;
    PointTo(Centre(kTuneKnob));
    Rest();
    EXPECT_FALSE(Tip().Shown());
}

} // namespace
