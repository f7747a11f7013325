// The control base: listeners (once each, in order), rectangles kept by Init, the base picture, and controls
// without a rectangle, which take no mouse message and draw nothing whatever their class.
#include <functional>
#include <memory>

#include "CaseNames.h"
#include "drummachine/controls/CDropList.h"
#include "drummachine/controls/CNameList.h"
#include "drummachine/controls/CSkinButton.h"
#include "drummachine/controls/CSkinKnob.h"
#include "drummachine/controls/CSkinSlider.h"
#include "drummachine/controls/CSkinSwitch.h"
#include "drummachine/controls/CSpinField.h"
#include "skin_fixture.h"

using namespace controls_test;

namespace {

// The base with nothing added: takes no mouse message, paints as the base does.
class BareControl : public CSkinControl {
  public:
    BOOL OnLButtonDblClk(UINT, CPoint) override { return FALSE; }
    BOOL OnLButtonDown(UINT, CPoint) override { return FALSE; }
    BOOL OnLButtonUp(UINT, CPoint) override { return FALSE; }
    BOOL OnMouseMove(UINT, CPoint) override { return FALSE; }
};

// Tells a shared log its own number.
class NumberedListener : public IControlListener {
  public:
    // The log is held by reference, so it must outlive every notification sent to this listener.
    NumberedListener(int number, std::vector<int>& log) : number_(number), log_(log) {}
    // Both the control and the code are ignored, so the log shows only which listener was told and
    // in what order.
    void ControlChanged(CSkinControl*, int) override { log_.push_back(number_); }

  private:
    int number_;
    std::vector<int>& log_;
};

using SkinControlTest = SkinTest;

TEST_F(SkinControlTest, ListenersAreToldOnceEachInTheOrderAdded) {
    BareControl control;
    std::vector<int> log;
    NumberedListener first(1, log), second(2, log), third(3, log);
    control.AddListener(&second);
    control.AddListener(&first);
    // Adding second again leaves it once, at its first place: two notifications to three listeners
    // give 2, 1, 3 twice, not four entries each time.
    control.AddListener(&second);
    control.AddListener(&third);
    control.NotifyRedraw();
    control.NotifyChanged();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3, 2, 1, 3}));

    // The fixture listener is added last and never cleared here, because Run is not called. It
    // records each notification's code and the control that sent it, in call order.
    control.AddListener(&listener);
    control.NotifyChanged();
    control.NotifyRedraw();
    EXPECT_EQ(listener.codes, (std::vector<int>{kControlChanged, kControlRedraw}));
    EXPECT_EQ(listener.controls, (std::vector<CSkinControl*>{&control, &control}));
}

TEST_F(SkinControlTest, InitCopiesOnlyTheRectanglesGiven) {
    BareControl control;
    const RECT unset{-1, -1, -1, -1}, box{10, 20, 30, 40}, thumb{50, 60, 55, 70};
    // A control never given a rectangle reports {-1, -1, -1, -1}.
    EXPECT_EQ(Text(*control.GetRect()), Text(unset));
    control.Init(&off, &on, normal, hover, pressed, &box, nullptr);
    EXPECT_EQ(Text(*control.GetRect()), Text(box));
    EXPECT_EQ(Text(control.GetSecondRect()), Text(unset));
    // A null rectangle in Init leaves the one already held: box survives this second call while
    // the thumb rectangle is taken.
    control.Init(&off, &on, normal, hover, pressed, nullptr, &thumb);
    EXPECT_EQ(Text(*control.GetRect()), Text(box));
    EXPECT_EQ(Text(control.GetSecondRect()), Text(thumb));
}

TEST_F(SkinControlTest, BasePictureIsTheClippedPartOfTheOnImage) {
    BareControl control;
    // The on image is uniformly kOn, so only the number of kOn pixels on the target can be
    // checked, not which part of the image was copied.
    Attach(control, {10, 10, 30, 30});
    const RECT clip{20, 0, 100, 100};
    // The clip meets the control in {20, 10, 30, 30}, 10 by 20 pixels. So exactly 200 pixels turn
    // kOn, and the whole-target count shows none outside that overlap.
    control.Paint(&target, &clip);
    EXPECT_EQ(Count({20, 10, 30, 30}, kOn), 200);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kOn), 200);
    const RECT apart{100, 100, 120, 120};
    ClearTarget();
    // A clip that misses the control must leave every pixel of the cleared target kBlank.
    control.Paint(&target, &apart);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

// make builds a fresh instance on each call. fill receives it as a CSkinControl and casts it back
// to the class make built, so the two must stay paired in a row.
struct ControlFactory {
    const char* name;
    std::function<std::unique_ptr<CSkinControl>()> make;
    // Whatever the class needs before it could draw or answer (items, ranges).
    std::function<void(CSkinControl&)> fill;
};

void NoFill(CSkinControl&) {}

// Nine classes. The ranges, values and items only give each control something it could draw or
// answer with.
const ControlFactory kEveryControl[] = {
    {"Switch", [] { return std::make_unique<CSkinSwitch>(); }, NoFill},
    {"Button", [] { return std::make_unique<CSkinButton>(); }, NoFill},
    {"HorizontalSlider", [] { return std::make_unique<CSkinSlider>(TRUE); },
     [](CSkinControl& c) { static_cast<CSkinSlider&>(c).SetRange(1, 127); }},
    {"VerticalSlider", [] { return std::make_unique<CSkinSlider>(FALSE); },
     [](CSkinControl& c) { static_cast<CSkinSlider&>(c).SetRange(0, 32768); }},
    {"Knob", [] { return std::make_unique<CSkinKnob>(); },
     [](CSkinControl& c) { static_cast<CSkinKnob&>(c).SetRange(0, 800, 400); }},
    {"ValueField", [] { return std::make_unique<CValueField>(); },
     [](CSkinControl& c) { static_cast<CValueField&>(c).displayed = -88; }},
    {"SpinField", [] { return std::make_unique<CSpinField>(); },
     [](CSkinControl& c) { static_cast<CSpinField&>(c).SetValue(0.5f); }},
    {"DropList", [] { return std::make_unique<CDropList>(); },
     [](CSkinControl& c) {
         const char* items[] = {"no", "32"};
         static_cast<CDropList&>(c).SetItems(2, items, TRUE);
     }},
    {"NameList", [] { return std::make_unique<CNameList>(); },
     [](CSkinControl& c) {
         const char* items[] = {"Kick", "Snare"};
         static_cast<CNameList&>(c).SetItems(2, items);
     }},
};

using casenames::PrintTo;

struct WithoutArea {
    ControlFactory factory;
    bool initialised; // Init ran with both rectangles null
    std::string name;
};

// Two rows per class, 18 in all. RowName turns the name field into the test name, so each name
// must be unique.
std::vector<WithoutArea> WithoutAreaCases() {
    std::vector<WithoutArea> cases;
    for (const ControlFactory& factory : kEveryControl) {
        cases.push_back({factory, false, std::string(factory.name) + "NeverInitialised"});
        cases.push_back({factory, true, std::string(factory.name) + "InitialisedWithoutRectangles"});
    }
    return cases;
}

class ControlWithoutArea : public SkinTest, public testing::WithParamInterface<WithoutArea> {};

TEST_P(ControlWithoutArea, TakesNoMouseMessageAndDrawsNothing) {
    const WithoutArea& c = GetParam();
    std::unique_ptr<CSkinControl> control = c.factory.make();
    // In the initialised row the images and cursors are given but both rectangles are null, so the
    // control still has no area.
    if (c.initialised)
        control->Init(&off, &on, normal, hover, pressed, nullptr, nullptr);
    control->AddListener(&listener);
    // fill runs after the listener is added, but Run clears the listener first, so notifications
    // sent while filling are not counted.
    c.factory.fill(*control);
    std::vector<Step> steps;
    // The points cover the {-1, -1} corner that an unset rectangle holds, the origin, and points
    // inside and far out on the skin. Every message at each of them must be refused.
    for (POINT point : {POINT{-1, -1}, POINT{0, 0}, POINT{5, 5}, POINT{100, 80}}) {
        steps.push_back(Hover(point.x, point.y, FALSE));
        steps.push_back(Press(point.x, point.y, FALSE));
        steps.push_back(Press(point.x, point.y, FALSE, MK_LBUTTON | MK_SHIFT));
        steps.push_back(Drag(point.x, point.y, FALSE));
        steps.push_back(Release(point.x, point.y, FALSE));
        steps.push_back(DoubleClick(point.x, point.y, FALSE));
    }
    Run(*control, steps);
    // Only what the mouse steps produced is counted. The cursor must still be the one Run set
    // before the steps.
    EXPECT_TRUE(listener.codes.empty());
    ExpectCursor(Shown::Unchanged);
    PaintAll(*control);
    // Painting with the whole target as clip must leave all 200 by 160 = 32000 pixels kBlank.
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ControlWithoutArea, testing::ValuesIn(WithoutAreaCases()), RowName());

// Listeners are told from inside the control's operation, after its state changed: what a listener reads
// at each notification.
struct ObservedCase {
    const char* name;
    std::function<std::unique_ptr<CSkinControl>(CDrawSurface& off, CDrawSurface& on)> make;
    std::function<int(CSkinControl&)> read;
    std::vector<Step> steps;
    std::vector<int> seen;
};

class ReadingListener : public IControlListener {
  public:
    explicit ReadingListener(std::function<int(CSkinControl&)> read) : read_(std::move(read)) {}
    // read is called on the control at the moment of each notification, so seen holds the state a
    // listener finds then, not the state after the whole sequence.
    void ControlChanged(CSkinControl* control, int) override { seen.push_back(read_(*control)); }
    std::vector<int> seen;

  private:
    std::function<int(CSkinControl&)> read_;
};

// Unlike Attach, Placed passes null cursors, ignores what Init returns and adds no listener, so
// only the test's own reader is told.
template <class Control, class... Arguments>
std::unique_ptr<Control> Placed(CDrawSurface& off, CDrawSurface& on, RECT rect, const RECT* second,
                                Arguments... arguments) {
    auto control = std::make_unique<Control>(arguments...);
    control->Init(&off, &on, nullptr, nullptr, nullptr, &rect, second);
    return control;
}

// Where the slider thumb, the drop list's row picture and the spin field's up/down area lie in the
// skin images.
const RECT kThumb{150, 100, 160, 110};
const RECT kRowPicture{130, 140, 190, 152};
const RECT kUpDown{90, 130, 100, 150};

const ObservedCase kObservedCases[] = {
    {"SwitchState",
     [](CDrawSurface& off, CDrawSurface& on) {
         // Each press notifies before the toggle and each release after it, so seen is 0, 1, then
         // 1, 0.
         return Placed<CSkinSwitch>(off, on, {20, 20, 40, 30}, nullptr);
     },
     [](CSkinControl& c) { return int(static_cast<CSkinSwitch&>(c).state); },
     {Press(25, 25), Release(25, 25), Press(25, 25), Release(25, 25)},
     {0, 1, 1, 0}},
    {"SliderValue",
     [](CDrawSurface& off, CDrawSurface& on) {
         auto slider = Placed<CSkinSlider>(off, on, {10, 50, 110, 60}, &kThumb, TRUE);
         slider->SetRange(1, 127);
         // Value 64 puts the thumb at 55. Paging right to 65 gives trunc(55 * 126 / 90 + 1) = 78,
         // and paging back to 55 gives 64 again.
         slider->SetValue(64);
         return slider;
     },
     [](CSkinControl& c) { return static_cast<CSkinSlider&>(c).value; },
     {Press(90, 55), Press(20, 55)},
     {78, 64}},
    {"KnobValue",
     [](CDrawSurface& off, CDrawSurface& on) {
         auto knob = Placed<CSkinKnob>(off, on, {20, 100, 44, 124}, nullptr);
         knob->SetRange(0, 800, 400);
         // The press reports 400 unchanged and the 5-pixel drag reports 429. The double click
         // brings the value back to 400 before both of its notifications.
         knob->SetValue(400);
         return knob;
     },
     [](CSkinControl& c) { return int(static_cast<CSkinKnob&>(c).value); },
     {Press(40, 112), Drag(45, 112), DoubleClick(40, 112)},
     {400, 429, 400, 400}},
    {"SpinFieldNumber",
     [](CDrawSurface& off, CDrawSurface& on) {
         auto spin = Placed<CSpinField>(off, on, {60, 130, 87, 150}, &kUpDown);
         spin->displayMin = -24;
         spin->displayMax = 24;
         spin->valueMin = -24;
         spin->valueMax = 24;
         // The press at y 132, in the upper part of the 130..150 up/down area, has already raised
         // displayed to 1 when listeners read it. The press at y 145, in the lower part, brings it
         // back to 0.
         return spin;
     },
     [](CSkinControl& c) { return static_cast<CSpinField&>(c).displayed; },
     {Press(95, 132), Release(95, 132), Press(95, 145)},
     {1, 1, 1, 0, 0}},
    {"DropListSelection",
     [](CDrawSurface& off, CDrawSurface& on) {
         auto list = Placed<CDropList>(off, on, {40, 70, 100, 82}, &kRowPicture);
         const char* items[] = {"no", "32", "16", "8"};
         // The press and release on the box report selection 0. The press at y 110, below the
         // 70..82 box, reports with selection already 2.
         list->SetItems(4, items, TRUE);
         return list;
     },
     [](CSkinControl& c) { return static_cast<CDropList&>(c).selection; },
     {Press(50, 75), Release(50, 75), Press(50, 110)},
     {0, 2}},
    {"NameListSelection",
     [](CDrawSurface& off, CDrawSurface& on) {
         auto list = Placed<CNameList>(off, on, {140, 0, 200, 64}, nullptr);
         const char* names[] = {"Kick", "Snare", "Hat", "Clap"};
         // The press at y 20 reports 1, the drag to y 40 reports 2 and the release reports 2
         // again.
         list->SetItems(4, names);
         return list;
     },
     [](CSkinControl& c) { return static_cast<CNameList&>(c).selection; },
     {Press(150, 20), Drag(150, 40), Release(150, 40)},
     {1, 2, 2}},
};

class ListenerSeesNewState : public SkinTest, public testing::WithParamInterface<ObservedCase> {};

TEST_P(ListenerSeesNewState, AtEveryNotification) {
    const ObservedCase& c = GetParam();
    std::unique_ptr<CSkinControl> control = c.make(off, on);
    ReadingListener reader(c.read);
    // Every step here defaults to taken, so Run also checks that each message is accepted.
    control->AddListener(&reader);
    Run(*control, c.steps);
    EXPECT_EQ(reader.seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ListenerSeesNewState, testing::ValuesIn(kObservedCases), RowName());

} // namespace
