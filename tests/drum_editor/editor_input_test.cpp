// The editor window's events on a bound instance: the bar switches, the transport keys and switches, the
// editor switched off, the zoom buttons and their limits, the order in which an opened list and a control
// beneath it are offered a press, the selection's velocities, the host's play cursor and stop, and the window
// dragged by its background.
#include <cmath>

#include "editor_rig.h"

using namespace editorrig;

namespace {

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class BoundEditorTest : public EditorTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenEditor(true));
        instance = std::make_unique<TestInstance>();
        editor->AttachController(&instance->Controller());
        editor->AttachSetup(&instance->Setup());
        Screen();
        TestInstance::Callbacks().clear();
    }
    void TearDown() override {
        if (editor) {
            editor->AttachController(nullptr);
            editor->AttachSetup(nullptr);
        }
        EditorTest::TearDown();
        instance.reset();
    }
    int Transport() { return int(instance->Setup().sequencer.transport.load()); }

    std::unique_ptr<TestInstance> instance;
};

TEST_F(BoundEditorTest, BarSwitchesActAsOneChoiceOfPatternLength) {
    struct Case {
        const char* shows;
        std::vector<const char*> clicks;
        const char* on;
        DWORD loopLength;
    } cases[] = {
        {"two bars", {"barTwo"}, "barTwo", 3072},
        {"four bars", {"barFour"}, "barFour", 6144},
        {"the switch that is on stays on", {"barFour", "barFour"}, "barFour", 6144},
        {"back to one bar", {"barTwo", "barOne"}, "barOne", 1536},
    };
    for (const Case& c : cases) {
        Click(Centre(LayoutRect("barOne")));
        instance->Setup().info.modified = 0;
        for (const char* click : c.clicks)
            Click(Centre(LayoutRect(click)));
        const platform::Image screen = Screen();
        for (const char* bar : {"barOne", "barTwo", "barFour"}) {
            const RECT r = LayoutRect(bar);
            const bool on = std::string(bar) == c.on;
            EXPECT_EQ(screen.ColorAt(r.left, r.top), on ? OnPixel(r.left, r.top) : OffPixel(r.left, r.top))
                << c.shows << ": " << bar;
        }
        EXPECT_EQ(instance->Setup().info.loopLength, c.loopLength) << c.shows;
        EXPECT_EQ(editor->View().startTick, 0) << c.shows;
        // With quantize "16" the view shows at most 96 / (14 + 3) ticks per pixel.
        const int widest = int(std::trunc(float(editor->View().width) * (96.0f / 17.0f)));
        EXPECT_EQ(editor->View().endTick, std::min(int(c.loopLength) - 1, widest)) << c.shows;
        EXPECT_EQ(instance->Setup().info.modified, 1u) << c.shows;
    }
}

// Dragging a knob or slider writes the selected split's parameter and marks the setup changed; refreshing
// the controls for another split writes nothing.
TEST_F(BoundEditorTest, KnobsAndSlidersWriteTheSelectedSplit) {
    const RECT names = LayoutRect("trackNameWnd");
    Click(POINT{names.left + 5, names.top + 24 * 5 + 12});
    EXPECT_EQ(editor->SelectedSplit(), 5);
    CInstanceController& controller = instance->Controller();
    instance->Setup().info.modified = 0;
    editor->SelectSplit(3);
    EXPECT_EQ(editor->SelectedSplit(), 3);
    EXPECT_EQ(instance->Setup().info.modified, 0u);

    struct Case {
        const char* control;
        POINT drag;
        int (*read)(CInstanceController&);
    } cases[] = {
        {"panKnob", {0, -10}, [](CInstanceController& c) { return c.GetPan(3); }},
        {"volumeSlider", {0, 30}, [](CInstanceController& c) { return c.GetVolume(3); }},
    };
    for (const Case& c : cases) {
        const int before = c.read(controller);
        const int untouched = c.read == cases[0].read ? controller.GetPan(4) : controller.GetVolume(4);
        const POINT from = ToScreen(Centre(LayoutRect(c.control)));
        const POINT to{from.x + c.drag.x, from.y + c.drag.y};
        platform::InjectMouseMove(from);
        platform::InjectMouseButton(platform::MouseButton::Left, true, from);
        platform::InjectMouseMove(POINT{from.x + c.drag.x / 2, from.y + c.drag.y / 2});
        platform::InjectMouseMove(to);
        platform::InjectMouseButton(platform::MouseButton::Left, false, to);
        platform::PumpMessages();
        EXPECT_NE(c.read(controller), before) << c.control;
        EXPECT_EQ(c.read == cases[0].read ? controller.GetPan(4) : controller.GetVolume(4), untouched)
            << c.control;
        EXPECT_EQ(instance->Setup().info.modified, 1u) << c.control;
    }
}

// What the editor's controls hold and what the instance holds, for the table below.
double SliderValue(CSkinControl& control) {
    return dynamic_cast<CSkinSlider&>(control).value;
}
double KnobValue(CSkinControl& control) {
    return dynamic_cast<CSkinKnob&>(control).value;
}
double KnobWholeValue(CSkinControl& control) {
    return std::trunc(KnobValue(control));
}
double PitchValue(CSkinControl& control) {
    auto& field = dynamic_cast<CSpinField&>(control);
    return field.ValueFromDisplay(field.displayed);
}
double Swing(TestInstance& instance, int) {
    return instance.Controller().GetShuffle();
}
double Volume(TestInstance& instance, int split) {
    return instance.Controller().GetVolume(split);
}
double Drive(TestInstance& instance, int split) {
    return instance.Controller().GetDistortion(split);
}
double Cutoff(TestInstance& instance, int split) {
    return instance.Controller().GetCutoff(split);
}
double Resonance(TestInstance& instance, int split) {
    return instance.Controller().GetResonance(split);
}
double Pan(TestInstance& instance, int split) {
    return instance.Controller().GetPan(split);
}
double Tune(TestInstance& instance, int split) {
    return instance.Controller().GetPitch(split);
}
// The velocity of the notes in the instance's pattern when they all have the same, else -2.
double PatternVelocity(TestInstance& instance, int) {
    int velocity = -1;
    const PatternSequencer& sequencer = instance.Setup().sequencer;
    for (DWORD e = 0; e < sequencer.count; ++e) {
        const PatternEvent& event = sequencer.events[e];
        if ((event.status & 0xF0) != 0x90 || event.data2 == 0)
            continue;
        if (velocity != -1 && velocity != event.data2)
            return -2.0;
        velocity = event.data2;
    }
    return velocity;
}

// Each control hands its value to its setting (of the selected split; the swing and the selected notes'
// velocity are the instance's) and shows it in its field. A click beside a slider's thumb pages it, a drag
// up or down turns a knob, a click on the pitch field's upper half steps it up.
TEST_F(BoundEditorTest, EachControlWritesItsSettingAndShowsItInItsField) {
    using Setting = double (*)(TestInstance&, int split);
    using Value = double (*)(CSkinControl&);
    struct Case {
        const char* control;
        const char* field;
        bool perSplit;
        POINT press; // from the control's top left corner
        POINT drag;  // from the press
        Setting setting;
        Value handed; // what the control gives its setting
        Value shown;  // what its field shows
    } cases[] = {
        {"shuffleSlider", "shuffleField", false, {150, 7}, {0, 0}, Swing, SliderValue, SliderValue},
        {"veloSlider", "veloField", false, {2, 7}, {0, 0}, PatternVelocity, SliderValue, SliderValue},
        {"volumeSlider", "volumeField", true, {7, 110}, {0, 0}, Volume, SliderValue, SliderValue},
        {"distortionKnob", "distortionField", true, {12, 12}, {0, -10}, Drive, KnobWholeValue, KnobValue},
        {"cutoffKnob", "cutOffField", true, {12, 12}, {0, 10}, Cutoff, KnobWholeValue, KnobValue},
        {"resoKnob", "resoField", true, {12, 12}, {0, -10}, Resonance, KnobValue, KnobValue},
        {"panKnob", "panField", true, {12, 12}, {0, -10}, Pan, KnobWholeValue, KnobValue},
        {"pitchBtn", "pitchBtn", true, {55, 3}, {0, 0}, Tune, PitchValue, PitchValue},
    };
    const int split = 3;
    const int other = 4;
    editor->SelectSplit(split);
    PutNotes(editor->Model(), {0, 1}, true);
    Screen();
    for (const Case& c : cases) {
        CSkinControl& control = *editor->ControlOf(c.control);
        const auto& field = dynamic_cast<const CValueField&>(*editor->ControlOf(c.field));
        const double before = c.setting(*instance, split);
        const double untouched = c.setting(*instance, other);
        const RECT area = LayoutRect(c.control);
        const POINT from = ToScreen(POINT{area.left + c.press.x, area.top + c.press.y});
        const POINT to{from.x + c.drag.x, from.y + c.drag.y};
        platform::InjectMouseMove(from);
        platform::InjectMouseButton(platform::MouseButton::Left, true, from);
        platform::InjectMouseMove(to);
        platform::InjectMouseButton(platform::MouseButton::Left, false, to);
        Screen();
        const double handed = c.handed(control);
        EXPECT_NE(c.setting(*instance, split), before) << c.control;
        EXPECT_FLOAT_EQ(c.setting(*instance, split), handed) << c.control;
        if (c.perSplit) {
            EXPECT_FLOAT_EQ(c.setting(*instance, other), untouched) << c.control << " on another split";
        }
        EXPECT_EQ(field.displayed, field.DisplayFromValue(float(c.shown(control)))) << c.field;
    }
    EXPECT_EQ(editor->GridVelocity(), editor->ShownVelocity()) << "new notes take the velocity too";
}

// A Ctrl released while another window had the focus does not stay held: Delete then takes only the
// selection, not every note of the pattern.
TEST_F(BoundEditorTest, CtrlReleasedWhileTheFocusWasElsewhereDoesNotStayHeld) {
    PutNotes(editor->Model(), {0, 1, 2}, false);
    ASSERT_EQ(instance->Setup().sequencer.count, 6u);
    editor->SetFocus();
    Key(VK_CONTROL, true);
    ::SetFocus(nullptr); // the host takes the focus, and the key goes up there
    Key(VK_CONTROL, false);
    editor->SetFocus();
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    EXPECT_EQ(instance->Setup().sequencer.count, 6u);

    Key(VK_CONTROL, true);
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    Key(VK_CONTROL, false);
    EXPECT_EQ(instance->Setup().sequencer.count, 0u) << "Ctrl held in the editor: Delete takes every note";
}

TEST_F(BoundEditorTest, TransportKeysPlayRecordAndStop) {
    struct Press {
        UINT key;
        bool held; // a second key-down without a release: the keyboard's repeat
    };
    struct Case {
        const char* shows;
        std::vector<Press> presses;
        bool play;
        bool record;
        int transport;
    } cases[] = {
        {"space plays", {{VK_SPACE, false}}, true, false, TRANSPORT_PLAYING},
        {"space twice stops", {{VK_SPACE, false}, {VK_SPACE, false}}, false, false, TRANSPORT_STOPPED},
        {"holding space does not repeat", {{VK_SPACE, true}}, true, false, TRANSPORT_PLAYING},
        {"numeric-pad 0 records", {{VK_NUMPAD0, false}}, false, true, TRANSPORT_RECORDING},
        {"numeric-pad 0 again keeps playing",
         {{VK_NUMPAD0, false}, {VK_NUMPAD0, false}},
         true,
         false,
         TRANSPORT_PLAYING},
        {"space stops recording", {{VK_NUMPAD0, false}, {VK_SPACE, false}}, false, false, TRANSPORT_STOPPED},
    };
    for (const Case& c : cases) {
        editor->SetFocus();
        for (const Press& press : c.presses) {
            Key(press.key, true);
            if (press.held)
                Key(press.key, true);
            Key(press.key, false);
        }
        EXPECT_EQ(editor->IsPlaySwitchOn(), c.play) << c.shows;
        EXPECT_EQ(editor->IsRecordSwitchOn(), c.record) << c.shows;
        EXPECT_EQ(Transport(), c.transport) << c.shows;
        Click(Centre(LayoutRect("stopBtn")));
        EXPECT_EQ(Transport(), TRANSPORT_STOPPED) << c.shows;
        EXPECT_FALSE(editor->IsPlaySwitchOn() || editor->IsRecordSwitchOn()) << c.shows;
    }
}

TEST_F(BoundEditorTest, SwitchingOffWhilePlayingStopsTellsTheHostAndHides) {
    Click(Centre(LayoutRect("playSwitch")));
    EXPECT_EQ(Transport(), TRANSPORT_PLAYING);
    instance->Setup().info.modified = 0;
    TestInstance::Callbacks().clear();
    Click(Centre(LayoutRect("onSwitch")));
    EXPECT_EQ(Transport(), TRANSPORT_STOPPED);
    EXPECT_FALSE(editor->IsPlaySwitchOn());
    EXPECT_EQ(TestInstance::Callbacks(), (std::vector<int>{SYNCB_STOP, SYNCB_CHANGED, SYNCB_LOST_FOCUS}));
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_EQ(editor->Setup(), nullptr);
    EXPECT_EQ(editor->Controller(), nullptr);
    EXPECT_EQ(editor->Model().GetSetup(), nullptr);
    EXPECT_EQ(instance->Setup().info.modified, 0u);
}

TEST_F(BoundEditorTest, FocusIsToldToTheHost) {
    editor->SetFocus();
    ::SetFocus(nullptr);
    EXPECT_EQ(TestInstance::Callbacks(), (std::vector<int>{SYNCB_GOT_FOCUS, SYNCB_LOST_FOCUS}));
}

// Zooming in keeps the play cursor's place (here at tick 0, so the view starts at 0) and halves the span;
// zooming out doubles it around the middle; the scroll bar keeps the view inside the pattern; the span never
// reaches 0.
TEST_F(BoundEditorTest, ZoomButtonsHalveAndDoubleTheSpanWithinThePattern) {
    struct Case {
        const char* shows;
        std::vector<const char*> clicks;
        int start, end;
    } cases[] = {
        {"in once", {"zoomInBtn"}, 0, 1535 / 2},
        {"in twice", {"zoomInBtn", "zoomInBtn"}, 0, 1535 / 2 / 2},
        {"in twice, out once", {"zoomInBtn", "zoomInBtn", "zoomOutBtn"}, 0, 2 * (1535 / 2 / 2)},
        {"out from the whole pattern", {"zoomOutBtn"}, 0, 1535},
    };
    for (const Case& c : cases) {
        Click(Centre(LayoutRect("barTwo")));
        Click(Centre(LayoutRect("barOne")));
        ASSERT_EQ(editor->View().endTick, 1535) << c.shows;
        for (const char* click : c.clicks)
            Click(Centre(LayoutRect(click)));
        EXPECT_EQ(editor->View().startTick, c.start) << c.shows;
        EXPECT_EQ(editor->View().endTick, c.end) << c.shows;
        Screen();
        EXPECT_EQ(editor->View().paintedStartTick, c.start) << c.shows;
        EXPECT_EQ(editor->View().paintedEndTick, c.end) << c.shows;
        EXPECT_EQ(editor->View().fullRedraw, 0) << c.shows;
    }
    for (int i = 0; i < 30; ++i)
        Click(Centre(LayoutRect("zoomInBtn")));
    EXPECT_GE(editor->View().endTick - editor->View().startTick, editor->View().width / 8);
    Screen();
}

// Zooming in while the pattern plays keeps the play cursor where the grid drew it, wherever it stands.
TEST_F(BoundEditorTest, ZoomingInKeepsThePlayCursorInPlace) {
    for (int tick : {300, 700, 1400}) {
        Click(Centre(LayoutRect("barTwo")));
        Click(Centre(LayoutRect("barOne")));
        instance->Setup().sequencer.position = double(tick);
        editor->UpdatePlayCursor(&instance->Setup());
        Screen();
        const int x = editor->PlayCursorX();
        ASSERT_EQ(x, editor->GetGrid()->TickToX(tick)) << tick;
        Click(Centre(LayoutRect("zoomInBtn")));
        ASSERT_EQ(editor->View().endTick - editor->View().startTick, 1535 / 2) << tick;
        EXPECT_NEAR(editor->GetGrid()->TickToX(tick), x, 1) << tick;
    }
}

// An opened list lies over the controls: the press that picks its item reaches no control beneath it.
TEST_F(BoundEditorTest, AnOpenedListTakesThePressBeforeTheKnobBeneathIt) {
    const RECT box = LayoutRect("quantList");
    const RECT knob = LayoutRect("cutoffKnob");
    const int rowHeight = 20;
    const int listTop = box.top - 4 * rowHeight; // the four rows open upwards
    const POINT overlap{knob.right - 2, knob.bottom - 3};
    ASSERT_GE(overlap.y, listTop) << "the test skin puts the list over the knob";
    const int item = (overlap.y - listTop) / rowHeight;
    ASSERT_EQ(item, 0) << "the test skin puts \"no\" over the knob";
    const int cutoff = instance->Controller().GetCutoff(0);
    Click(Centre(box));
    Click(overlap);
    EXPECT_FALSE(editor->Model().IsQuantizeOn());
    EXPECT_EQ(instance->Controller().GetCutoff(0), cutoff);
    Click(Centre(box));
    Click(POINT{box.left + 2, listTop + rowHeight + 10});
    EXPECT_TRUE(editor->Model().IsQuantizeOn());
    EXPECT_EQ(editor->Model().GetQuantizeDivision(), 8);
}

TEST_F(BoundEditorTest, SelectedNotesSetTheVelocityToTheirMiddle) {
    struct Case {
        BYTE first, second;
        int shown;
    } cases[] = {{100, 101, 101}, {100, 100, 100}, {20, 127, 74}};
    for (const Case& c : cases) {
        CPatternModel& model = editor->Model();
        model.ClearSelection();
        GridNote* a = model.AddNote(0, 24, 0, 0, c.first);
        GridNote* b = model.AddNote(384, 408, 1, 0, c.second);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        model.Select(a, 0, 0);
        model.Select(b, 1, 1);
        Screen();
        EXPECT_EQ(editor->ShownVelocity(), c.shown) << int(c.first) << "/" << int(c.second);
        EXPECT_EQ(editor->GridVelocity(), 64) << "new notes keep the velocity the user chose";
        model.DeleteSelection();
    }
}

// A double click on the grid paints a note with its first press and erases it with the second; while the
// host plays the instance the second press does not reach the grid, and the note stays.
TEST_F(BoundEditorTest, DoubleClicksReachTheGridOnlyWhileTheHostIsNotPlaying) {
    const RECT grid = LayoutRect("editWnd");
    const POINT at = ToScreen(POINT{TickX(384, 0, 1535), grid.top + 24 * 2 + 12});
    Click(Centre(LayoutRect("linkSwitch"))); // edits in this bar only
    for (bool hostPlaying : {false, true}) {
        if (hostPlaying)
            editor->OnHostStart(&instance->Setup());
        for (int i = 0; i < 2; ++i) {
            platform::InjectMouseMove(at);
            platform::InjectMouseButton(platform::MouseButton::Left, true, at);
            platform::InjectMouseButton(platform::MouseButton::Left, false, at);
        }
        platform::PumpMessages();
        EXPECT_EQ(editor->Model().GetRow(2).size(), hostPlaying ? 1u : 0u) << "host playing " << hostPlaying;
    }
}

TEST_F(BoundEditorTest, TheHostMovesAndStopsThePlayCursor) {
    SetupState& setup = instance->Setup();
    setup.sequencer.position = 768.0;
    editor->UpdatePlayCursor(&setup);
    EXPECT_TRUE(editor->IsCursorActive());
    EXPECT_EQ(WhiteColumns(Screen()), std::vector<int>{TickX(768, 0, 1535)});

    setup.sequencer.position = 2000.4; // past the one-bar view
    editor->UpdatePlayCursor(&setup);
    EXPECT_TRUE(WhiteColumns(Screen()).empty());

    TestInstance other;
    other.Setup().sequencer.position = 384.0;
    editor->UpdatePlayCursor(&other.Setup());
    EXPECT_EQ(editor->PlayCursorTick(), 2000) << "another instance moves nothing";

    Click(Centre(LayoutRect("playSwitch")));
    ASSERT_TRUE(editor->IsPlaySwitchOn());
    editor->OnHostStop(&setup);
    EXPECT_FALSE(editor->IsCursorActive());
    EXPECT_EQ(WhiteColumns(Screen()), std::vector<int>{TickX(0, 0, 1535)});
    EXPECT_FALSE(editor->IsPlaySwitchOn());
}

TEST_F(BoundEditorTest, DraggingTheBackgroundMovesTheWindow) {
    RECT before{};
    editor->GetWindowRect(&before);
    const POINT start = ToScreen(POINT{780, 570});
    platform::InjectMouseMove(start);
    platform::InjectMouseButton(platform::MouseButton::Left, true, start);
    platform::PumpMessages();
    const POINT moved{start.x + 30, start.y + 20};
    platform::InjectMouseMove(moved);
    platform::PumpMessages();
    platform::InjectMouseButton(platform::MouseButton::Left, false, moved);
    platform::PumpMessages();
    RECT after{};
    editor->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left + 30);
    EXPECT_EQ(after.top, before.top + 20);
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
