// The control base: listeners (once each, in order), rectangles kept by Init, the base picture, and controls
// without a rectangle, which take no mouse message and draw nothing whatever their class.
#include <functional>
#include <memory>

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
    NumberedListener(int number, std::vector<int>& log) : number_(number), log_(log) {}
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
    control.AddListener(&second);
    control.AddListener(&third);
    control.NotifyRedraw();
    control.NotifyChanged();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3, 2, 1, 3}));

    control.AddListener(&listener);
    control.NotifyChanged();
    control.NotifyRedraw();
    EXPECT_EQ(listener.codes, (std::vector<int>{kControlChanged, kControlRedraw}));
    EXPECT_EQ(listener.controls, (std::vector<CSkinControl*>{&control, &control}));
}

TEST_F(SkinControlTest, InitCopiesOnlyTheRectanglesGiven) {
    BareControl control;
    const RECT unset{-1, -1, -1, -1}, box{10, 20, 30, 40}, thumb{50, 60, 55, 70};
    EXPECT_EQ(Text(*control.GetRect()), Text(unset));
    control.Init(&off, &on, normal, hover, pressed, &box, nullptr);
    EXPECT_EQ(Text(*control.GetRect()), Text(box));
    EXPECT_EQ(Text(control.GetSecondRect()), Text(unset));
    control.Init(&off, &on, normal, hover, pressed, nullptr, &thumb);
    EXPECT_EQ(Text(*control.GetRect()), Text(box));
    EXPECT_EQ(Text(control.GetSecondRect()), Text(thumb));
}

TEST_F(SkinControlTest, BasePictureIsTheClippedPartOfTheOnImage) {
    BareControl control;
    Attach(control, {10, 10, 30, 30});
    const RECT clip{20, 0, 100, 100};
    control.Paint(&target, &clip);
    EXPECT_EQ(Count({20, 10, 30, 30}, kOn), 200);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kOn), 200);
    const RECT apart{100, 100, 120, 120};
    ClearTarget();
    control.Paint(&target, &apart);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

struct ControlFactory {
    const char* name;
    std::function<std::unique_ptr<CSkinControl>()> make;
    // Whatever the class needs before it could draw or answer (items, ranges).
    std::function<void(CSkinControl&)> fill;
};

void NoFill(CSkinControl&) {}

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

struct WithoutArea {
    ControlFactory factory;
    bool initialised; // Init ran with both rectangles null
    std::string name;
};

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
    if (c.initialised)
        control->Init(&off, &on, normal, hover, pressed, nullptr, nullptr);
    control->AddListener(&listener);
    c.factory.fill(*control);
    std::vector<Step> steps;
    for (POINT point : {POINT{-1, -1}, POINT{0, 0}, POINT{5, 5}, POINT{100, 80}}) {
        steps.push_back(Hover(point.x, point.y, FALSE));
        steps.push_back(Press(point.x, point.y, FALSE));
        steps.push_back(Press(point.x, point.y, FALSE, MK_LBUTTON | MK_SHIFT));
        steps.push_back(Drag(point.x, point.y, FALSE));
        steps.push_back(Release(point.x, point.y, FALSE));
        steps.push_back(DoubleClick(point.x, point.y, FALSE));
    }
    Run(*control, steps);
    EXPECT_TRUE(listener.codes.empty());
    ExpectCursor(Shown::Unchanged);
    PaintAll(*control);
    EXPECT_EQ(Count({0, 0, kSkinWidth, kSkinHeight}, kBlank), kSkinWidth * kSkinHeight);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, ControlWithoutArea, testing::ValuesIn(WithoutAreaCases()), RowName());

} // namespace
