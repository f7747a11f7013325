// The editor form's knobs, waveform and power buttons, logo menu, keys and window drag: what each writes into
// the bound state and what it tells the host.
#include "FormFixture.h"

#include "platform/menu.h"
#include "platform/screenshot.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Each test starts from a shown form whose intro has already finished. The callback record is
// emptied after that, so only notifications caused by the test itself are counted.
class FormControls : public ShownForm {
  protected:
    void SetUp() override {
        ShownForm::SetUp();
        ShowAndFinishIntro();
        RecordedCallbacks().clear();
    }
    void TearDown() override {
        // The popup menu handler is global. Resetting it keeps a handler installed by one test,
        // which captures that test's local vector, from outliving the test.
        platform::SetPopupMenuHandler({});
        ShownForm::TearDown();
    }
    // Halves are integer: a control at left 10 with width 5 gives x 12.
    static POINT Centre(const TControlBounds& b) { return POINT{b.left + b.width / 2, b.top + b.height / 2}; }
};

// All four knobs get the same position, so each expected field depends on p alone, whichever knob
// writes it. Resonance grows by 0.0065 per step from 0.45 and is capped at 0.85. p 61 gives
// 0.8465, and p 62 would give 0.853, so the cap holds from 62 on. Drive has no cap: p 100 gives
// (0.3)² = 0.09.
TEST_F(FormControls, KnobHandlersWriteTheirFormulasIntoTheBoundState) {
    struct Case {
        const char* what;
        int p;
        double resonance;
        const char* hint; // of the tune knob at min(p, 24)
    };
    const Case cases[] = {
        {"bottom of the range", 0, 0.45, "C-1"},
        {"one step below the resonance cap", 61, 0.45 + 0.0065 * 61, "C-3"},
        {"the resonance cap is reached at 62", 62, 0.85, "C-3"},
        {"top of the range", 100, 0.85, "C-3"},
        {"a sharp in the middle octave", 13, 0.45 + 0.0065 * 13, "C#2"},
        {"last note of the first octave", 11, 0.45 + 0.0065 * 11, "B-1"},
    };
    for (const Case& c : cases) {
        form->KnobCutoff().SetPosition(c.p);
        form->KnobReso().SetPosition(c.p);
        form->KnobDecay().SetPosition(c.p);
        form->KnobTune().SetPosition(c.p);
        // The tune knob ends at 24 and SetPosition clamps, so p 100 still gives tune 24 / 12 - 1 =
        // 1.0 and the hint C-3. p 12 would give 0.0, the middle.
        const int tune = std::min(c.p, 24);
        EXPECT_DOUBLE_EQ(state.cutoff, c.p / 170.0) << c.what;
        EXPECT_DOUBLE_EQ(state.resonance, c.resonance) << c.what;
        EXPECT_DOUBLE_EQ(state.driveMix, (0.003 * c.p) * (0.003 * c.p)) << c.what << ": drive keeps growing";
        EXPECT_DOUBLE_EQ(state.envMod, 0.01 * c.p + 0.02) << c.what;
        // Decay falls as p rises: p 0 gives 100 / 600 + 0.1, about 0.267, and p 100 gives exactly
        // 0.1.
        EXPECT_DOUBLE_EQ(state.decayTime, (100 - c.p) / 600.0 + 0.1) << c.what;
        EXPECT_DOUBLE_EQ(state.tune, tune / 12.0 - 1.0) << c.what;
        EXPECT_EQ(form->KnobTune().Hint, c.hint) << c.what;
    }
    EXPECT_TRUE(RecordedCallbacks().empty()) << "knob turns do not notify";
}

// A cutoff drag moves 0.7 positions per pixel up or right. From 30, up 10 gives 37, and 200 pixels
// right would add 140 more, so the knob stops at its maximum of 100.
TEST_F(FormControls, DraggingAKnobOnTheWindowTurnsIt) {
    form->KnobCutoff().SetPosition(30);
    const POINT start = Centre(kCutoffKnob);
    LeftDown(start);
    // The first move with the button held only arms the drag at that point and changes nothing.
    LeftMove(start);
    LeftMove(POINT{start.x, start.y - 10});       // up 10 pixels: 7 more
    LeftMove(POINT{start.x + 200, start.y - 10}); // far beyond the top
    LeftUp(POINT{start.x + 200, start.y - 10});
    EXPECT_EQ(form->KnobCutoff().GetPosition(), 100);
    EXPECT_DOUBLE_EQ(state.cutoff, 100 / 170.0);
    Send(WM_MOUSEMOVE, 0, start); // the pointer comes back without a button: the drag ends
    // This is a fresh drag from 100: 10 pixels left takes 7 off, giving 93.
    LeftDown(start);
    LeftMove(start);
    LeftMove(POINT{start.x - 10, start.y});
    EXPECT_EQ(form->KnobCutoff().GetPosition(), 93);
    LeftUp(start);
    EXPECT_TRUE(RecordedCallbacks().empty());
}

TEST_F(FormControls, ShowStatePutsTheKnobsAndButtonsWithoutWritingTheState) {
    TSynthState fresh{};
    ResetEngine(fresh);
    TSynthState before = fresh;
    // The form is bound to the very state it shows. Any write by a knob handler fired from
    // ShowState would therefore show up in the byte comparison below.
    form->BindState(&fresh);
    form->ShowState(fresh);
    const ShownControls shown = form->Controls();
    EXPECT_EQ(shown.cutoff, 17);
    EXPECT_EQ(shown.resonance, 0);
    EXPECT_EQ(shown.decay, 3);
    EXPECT_EQ(shown.tune, 12);
    EXPECT_FALSE(shown.squareSelected);
    EXPECT_EQ(form->SawButton().ImageIndex(), 0);
    EXPECT_EQ(form->SquareButton().ImageIndex(), 1);
    EXPECT_EQ(std::memcmp(&before, &fresh, sizeof fresh), 0) << "the knob handlers left the state alone";

    // These values lie beyond what any knob can show. After this ShowState the cutoff knob reads 0
    // for NaN, the other knobs sit at their ends, and waveform 2.0 selects square.
    fresh.cutoff = std::numeric_limits<double>::quiet_NaN();
    fresh.driveMix = 1e300;
    fresh.envMod = -1e300;
    fresh.tune = 7.0;
    fresh.waveform = 2.0;
    form->ShowState(fresh);
    EXPECT_EQ(form->Controls().cutoff, 0);
    EXPECT_EQ(form->Controls().resonance, 100);
    EXPECT_EQ(form->Controls().decay, 0);
    EXPECT_EQ(form->Controls().tune, 24);
    EXPECT_TRUE(form->Controls().squareSelected);
}

// A left double click returns the tune to the middle; a right one leaves it.
TEST_F(FormControls, TuneDoubleClickReturnsToTheMiddle) {
    // Position 3 gives tune 3 / 12 - 1 = -0.75, so a return to the middle is visible in both the
    // knob and the state.
    form->KnobTune().SetPosition(3);
    const double tune = state.tune;
    // The right double click comes first and must leave both the knob and the state untouched.
    Send(WM_RBUTTONDBLCLK, MK_RBUTTON, Centre(kTuneKnob));
    RightUp(Centre(kTuneKnob));
    EXPECT_EQ(form->KnobTune().GetPosition(), 3);
    EXPECT_EQ(state.tune, tune);

    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, Centre(kTuneKnob));
    LeftUp(Centre(kTuneKnob));
    // Position 12 is the middle of 0..24, giving tune 0.0 and the hint C-2.
    EXPECT_EQ(form->KnobTune().GetPosition(), 12);
    EXPECT_EQ(state.tune, 0.0);
    EXPECT_EQ(form->KnobTune().Hint, "C-2");
}

// The square button writes waveform 2.0 and saw writes 0.0. The chosen button shows image 0 and
// the other image 1, so the pictures swap with the choice.
TEST_F(FormControls, WaveformButtonsSwitchTheWaveformAndTheirPictures) {
    LeftDown(Centre(kSquareButton));
    LeftUp(Centre(kSquareButton));
    EXPECT_EQ(state.waveform, 2.0);
    EXPECT_EQ(form->SquareButton().ImageIndex(), 0);
    EXPECT_EQ(form->SawButton().ImageIndex(), 1);
    EXPECT_TRUE(form->Controls().squareSelected);
    LeftDown(Centre(kSawButton));
    // The waveform changes on the press, before any release.
    EXPECT_EQ(state.waveform, 0.0);
    EXPECT_EQ(form->SawButton().ImageIndex(), 0) << "the chosen button shows image 0 while pressed";
    LeftUp(Centre(kSawButton));
    EXPECT_EQ(form->SawButton().ImageIndex(), 0);
    EXPECT_EQ(form->SquareButton().ImageIndex(), 1);
    EXPECT_TRUE(RecordedCallbacks().empty()) << "waveform changes do not notify";
}

// Closing by the power button only hides the window: the handle stays valid and the host gets no
// callback.
TEST_F(FormControls, PowerButtonHidesTheFormWithoutTellingTheHost) {
    LeftDown(Centre(kPowerButton));
    EXPECT_EQ(form->PowerButton().ImageIndex(), 1) << "lit while pressed";
    LeftUp(Centre(kPowerButton));
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_TRUE(RecordedCallbacks().empty());
}

// Space alternates between SYNCB_START and SYNCB_STOP. Every notification carries the host id 77
// and the form's record pointer.
TEST_F(FormControls, KeysPlayStopClearAndPickPatterns) {
    // Step 1 gets a note and a gate so that Delete has something to clear.
    state.notes[0] = {'c', '-', '2'};
    state.gates[0] = 1;
    const auto press = [this](UINT key) { SendMessageA(form->Handle(), WM_KEYDOWN, key, 0); };
    press(VK_SPACE);
    press(VK_SPACE);
    press(VK_SPACE);
    ASSERT_EQ(RecordedCallbacks().size(), 3u);
    EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_START);
    EXPECT_EQ(RecordedCallbacks()[1].code, SYNCB_STOP);
    EXPECT_EQ(RecordedCallbacks()[2].code, SYNCB_START);
    for (const auto& call : RecordedCallbacks()) {
        EXPECT_EQ(call.hostId, 77u);
        EXPECT_EQ(call.record, record.get());
    }
    EXPECT_TRUE(form->Playing());
    RecordedCallbacks().clear();
    // Delete empties step 1's note but leaves its gate set.
    press(VK_DELETE);
    EXPECT_EQ(state.notes[0], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.gates[0], 1);
    const int preset = form->LastPreset();
    // R picks another preset. Counted from the clear, Delete, R and Q make three keys but only two
    // SYNCB_CHANGED notifications.
    press('R');
    EXPECT_NE(form->LastPreset(), preset);
    press('Q');
    ASSERT_EQ(RecordedCallbacks().size(), 2u);
    EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_CHANGED);
    EXPECT_EQ(RecordedCallbacks()[1].code, SYNCB_CHANGED);
}

// Without a notification record the commands still act, as Playing shows, but neither they nor a
// grid click send anything.
TEST_F(FormControls, CommandsWithoutANotificationRecordSendNothing) {
    form->SetNotificationRecord(nullptr);
    form->Play1Click();
    form->Clear1Click();
    LeftClick(Cell(1, 1));
    EXPECT_TRUE(RecordedCallbacks().empty());
    EXPECT_TRUE(form->Playing());
}

TEST_F(FormControls, TheLogoOpensTheCommandMenuUnderItself) {
    std::vector<platform::PopupMenuRequest> requests;
    // The handler records each request and answers with the id of the &Clear item, so the menu
    // returns as if Clear were chosen.
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) -> UINT {
        requests.push_back(request);
        for (const auto& item : request.items)
            if (item.text == "&Clear")
                return item.id;
        return 0;
    });
    // Step 3 gets a note so the Clear command has a visible effect.
    state.notes[2] = {'a', '-', '3'};
    const POINT logo = Centre(kLogoButton);
    // Hovering first lights the logo, so the last check shows that the release restores image 0.
    Send(WM_MOUSEMOVE, 0, logo);
    EXPECT_EQ(form->LogoButton().ImageIndex(), 1) << "highlighted under the pointer";
    LeftDown(logo);
    LeftUp(logo);
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& item : requests[0].items)
        texts.push_back(item.text);
    // The three empty entries split the list into four groups.
    const std::vector<std::string> expected = {"&Random",       "&Clear",        "", "&Play", "&Stop", "",
                                               "&Load Pattern", "Sa&ve Pattern", "", "&About"};
    EXPECT_EQ(texts, expected);
    // The menu opens at the logo's bottom-left corner, converted to screen coordinates.
    POINT corner{kLogoButton.left, kLogoButton.top + kLogoButton.height};
    ClientToScreen(form->Handle(), &corner);
    EXPECT_EQ(requests[0].position.x, corner.x);
    EXPECT_EQ(requests[0].position.y, corner.y);
    EXPECT_EQ(state.notes[2], (StepNote{'-', '-', '-'})) << "the chosen command ran";
    EXPECT_EQ(form->LogoButton().ImageIndex(), 0) << "back to normal after the release";
}

TEST_F(FormControls, TheLogoLightsWhileThePointerIsOverIt) {
    const POINT logo = Centre(kLogoButton);
    Send(WM_MOUSEMOVE, 0, logo);
    // A move within the logo keeps it lit; only leaving its bounds restores image 0.
    Send(WM_MOUSEMOVE, 0, POINT{logo.x + 3, logo.y});
    EXPECT_EQ(form->LogoButton().ImageIndex(), 1);
    Send(WM_MOUSEMOVE, 0, POINT{kLogoButton.left - 5, logo.y});
    EXPECT_EQ(form->LogoButton().ImageIndex(), 0);
    EXPECT_NE(GetCapture(), form->Handle()) << "leaving gives the capture back";
}

// Pressing at (400, 10) and moving to (430, 5) moves the window by the same (30, -5) and keeps its
// size.
TEST_F(FormControls, DraggingTheBackgroundMovesTheWindow) {
    RECT before{};
    GetWindowRect(form->Handle(), &before);
    LeftDown(POINT{400, 10});
    LeftMove(POINT{430, 5});
    LeftUp(POINT{430, 5});
    RECT after{};
    GetWindowRect(form->Handle(), &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, -5);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // This move is flagged with MK_LBUTTON but has no new press, and it must not move the window,
    // because the drag ended with LeftUp.
    Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{500, 100});
    RECT still{};
    GetWindowRect(form->Handle(), &still);
    EXPECT_EQ(still.left, after.left) << "no drag after the release";
}

// Another window takes the mouse capture in the middle of a press (a host window, a menu): the press ends
// there, and what the mouse does next is a new gesture, not the rest of the old one.
TEST_F(FormControls, APressEndsWhenAnotherWindowTakesTheCapture) {
    // The press holds the form's capture. The host takes it and releases it, so the form loses the
    // capture mid-press.
    const auto takeCapture = [this] {
        ASSERT_EQ(GetCapture(), form->Handle());
        SetCapture(host);
        ReleaseCapture();
    };
    // A grid stroke: later moves paint nothing and the clicked note keeps its octave.
    state.notes[0] = {'b', '-', '2'};
    LeftDown(Cell(1, 1));
    // An ASSERT inside the lambda only leaves the lambda. The wrapper stops the test if the form
    // did not hold the capture.
    ASSERT_NO_FATAL_FAILURE(takeCapture());
    ASSERT_EQ(RecordedCallbacks().size(), 1u) << "the stroke's edits are reported";
    EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_CHANGED);
    // The move to step 2 after the capture loss is not part of the stroke, so step 2 stays empty.
    LeftMove(Cell(2, 1));
    LeftUp(Cell(2, 1));
    EXPECT_EQ(state.notes[0], (StepNote{'b', '-', '2'}));
    EXPECT_EQ(state.notes[1], (StepNote{'-', '-', '-'}));

    // A knob drag: the next move with the button held only takes hold again.
    form->KnobCutoff().SetPosition(30);
    const POINT knob = Centre(kCutoffKnob);
    LeftDown(knob);
    LeftMove(knob);
    LeftMove(POINT{knob.x, knob.y - 10});
    // 30 plus 10 pixels at 0.7 per pixel gives 37.
    ASSERT_EQ(form->KnobCutoff().GetPosition(), 37);
    ASSERT_NO_FATAL_FAILURE(takeCapture());
    // This move only re-arms the drag at its new point, so the 30 extra pixels add nothing.
    LeftMove(POINT{knob.x, knob.y - 40});
    EXPECT_EQ(form->KnobCutoff().GetPosition(), 37);
    LeftUp(POINT{knob.x, knob.y - 40});

    // A button: it shows its standard picture again and a later release over it is no click.
    LeftDown(Centre(kPowerButton));
    ASSERT_EQ(form->PowerButton().ImageIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(takeCapture());
    // Losing the capture puts the lit power button back to its standard image.
    EXPECT_EQ(form->PowerButton().ImageIndex(), 0);
    LeftUp(Centre(kPowerButton));
    EXPECT_TRUE(form->Visible());

    // A window drag by the background: the window stays where it is.
    RECT before{};
    GetWindowRect(form->Handle(), &before);
    LeftDown(POINT{400, 10});
    ASSERT_NO_FATAL_FAILURE(takeCapture());
    LeftMove(POINT{430, 5});
    LeftUp(POINT{430, 5});
    RECT after{};
    GetWindowRect(form->Handle(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(RecordedCallbacks().size(), 2u) << "the stroke's end, and the later release over the grid";
}

} // namespace

namespace {

using FormWindowShape = ShownForm;

// GetWindowRgn reports the region relative to the window's top-left corner. Its box should
// therefore start at the client origin's offset inside the window rectangle and match the client
// size exactly.
TEST_F(FormWindowShape, TheWindowIsClippedToItsClientAreaAndShowsTheFace) {
    // The empty region serves only as the buffer GetWindowRgn copies into; it is deleted once its
    // box is read.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(form->Handle(), region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    POINT origin{0, 0};
    ClientToScreen(form->Handle(), &origin);
    RECT placed{};
    GetWindowRect(form->Handle(), &placed);
    EXPECT_EQ(box.left, origin.x - placed.left);
    EXPECT_EQ(box.top, origin.y - placed.top);
    EXPECT_EQ(box.right - box.left, kFormWidth);
    EXPECT_EQ(box.bottom - box.top, kFormHeight);

    // The intro must be over so the window shows the finished face. UpdateWindow paints it before
    // the capture.
    ShowAndFinishIntro();
    UpdateWindow(form->Handle());
    platform::Image shown, face;
    ASSERT_TRUE(platform::CaptureWindow(form->Handle(), shown, true));
    ASSERT_TRUE(platform::CaptureDC(form->FaceDC(), face));
    EXPECT_EQ(shown.pixels, face.pixels);
}

} // namespace
