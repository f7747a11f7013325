// Tool-tips on the virtual clock: shown once the pointer has rested on a control with a hint, following the
// hint, hidden when the pointer leaves, on a cancel and with the owner; placed beside the pointer on screen.
#include <gtest/gtest.h>

#include <array>

#include "platform/screenshot.h"
#include "platform/tooltip.h"
#include "recording_window.h"

using namespace windows_test;
using platform::ToolTip;

namespace {

// Each test gets a visible 300 by 200 owner popup at (100,100) and a ToolTip attached to it, all
// running on the virtual clock.
class ToolTips : public testing::Test {
  protected:
    void SetUp() override {
        // With the virtual clock, time moves only when Wait advances it, so rest times can be
        // tested to the millisecond.
        platform::UseVirtualClock(true);
        owner = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
        tip = std::make_unique<ToolTip>(owner);
    }
    void TearDown() override {
        // The tip is released before its owner is destroyed; the IsWindow check covers tests that
        // have already destroyed the owner.
        tip.reset();
        if (IsWindow(owner))
            DestroyWindow(owner);
        platform::PumpMessages();
        platform::UseVirtualClock(false);
    }
    // Advances time and then pumps, so any timers that became due are handled before the test
    // checks the result.
    static void Wait(DWORD milliseconds) {
        platform::AdvanceVirtualClock(milliseconds);
        platform::PumpMessages();
    }
    // The tip window's screen rectangle; it stays zero when the tip has no window.
    RECT Placed() const {
        RECT rect{};
        GetWindowRect(tip->Window(), &rect);
        return rect;
    }

    Recorder recorder;
    HWND owner = nullptr;
    std::unique_ptr<ToolTip> tip;
    // Three controls, told apart by their addresses.
    const std::array<int, 3> controls{};
};

TEST_F(ToolTips, ShowsTheHintBesideThePointerOnceItHasRested) {
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    // One millisecond short of the rest time the tip is still hidden, and the single millisecond
    // that follows is enough to show it.
    Wait(ToolTip::kRestTime - 1);
    EXPECT_FALSE(tip->Shown());
    EXPECT_FALSE(IsWindowVisible(tip->Window()));
    Wait(1);
    ASSERT_TRUE(tip->Shown());
    EXPECT_TRUE(IsWindowVisible(tip->Window()));
    EXPECT_EQ(tip->Text(), "C-2");
    const RECT placed = Placed();
    // The pointer position is relative to the owner: the frameless owner at (100,100) puts the
    // left edge at 150, and the top edge is kBelowPointer below the pointer's y.
    EXPECT_EQ(placed.left, 100 + 50);
    EXPECT_EQ(placed.top, 100 + 40 + ToolTip::kBelowPointer);
    EXPECT_EQ(platform::TopLevelWindows().front(), tip->Window()) << "in front of everything";
    EXPECT_EQ(GetWindow(tip->Window(), GW_OWNER), owner);

    platform::Image picture;
    ASSERT_TRUE(platform::CaptureWindow(tip->Window(), picture, false));
    // The outermost pixel is in the info-text colour, which forms the frame; just inside it the
    // info background shows.
    EXPECT_EQ(picture.ColorAt(0, 0), GetSysColor(COLOR_INFOTEXT)) << "framed";
    EXPECT_EQ(picture.ColorAt(2, 1), GetSysColor(COLOR_INFOBK));
    // Counts the pixels inside the frame that differ from the background; more than ten shows that
    // text was drawn.
    int inked = 0;
    for (int y = 1; y < picture.height - 1; ++y)
        for (int x = 1; x < picture.width - 1; ++x)
            inked += picture.ColorAt(x, y) != GetSysColor(COLOR_INFOBK);
    EXPECT_GT(inked, 10) << "the text is written";
    EXPECT_GT(picture.width, 12);
}

TEST_F(ToolTips, FollowsThePointerAndTheHint) {
    // One step of a scripted pointer path: a move is made only when hint is non-null, then the
    // clock advances by wait and the visibility and text are checked.
    struct Step {
        const char* what;
        const void* control;
        const char* hint;
        POINT at;
        DWORD wait;
        bool shown;
        const char* text;
    };
    // Step three shows the tip only because the move in step two restarted the rest: its
    // kRestTime-100 plus step three's 100 adds up to exactly kRestTime after that move.
    const Step steps[] = {
        {"a move restarts the rest", &controls[0], "C-2", {50, 40}, ToolTip::kRestTime - 100, false, "C-2"},
        {"...on the same control too", &controls[0], "C-2", {52, 41}, ToolTip::kRestTime - 100, false, "C-2"},
        {"rested long enough", nullptr, nullptr, {}, 100, true, "C-2"},
        {"moves on its control keep it", &controls[0], "C-2", {60, 45}, 1000, true, "C-2"},
        {"a new hint on its control shows at once", &controls[0], "C#2", {60, 45}, 0, true, "C#2"},
        {"another control's hint waits for a rest", &controls[1], "Cutoff", {150, 45}, 0, false, "Cutoff"},
        {"...and then shows", nullptr, nullptr, {}, ToolTip::kRestTime, true, "Cutoff"},
        {"a control without a hint hides it", &controls[2], "", {200, 45}, ToolTip::kRestTime, false, ""},
        {"back on a control with one", &controls[1], "Cutoff", {150, 45}, ToolTip::kRestTime, true, "Cutoff"},
        {"no control hides it", nullptr, "", {5, 5}, ToolTip::kRestTime, false, ""},
    };
    for (const Step& s : steps) {
        if (s.hint != nullptr)
            tip->PointerMoved(s.control, s.hint, s.at);
        Wait(s.wait);
        EXPECT_EQ(tip->Shown(), s.shown) << s.what;
        // IsWindowVisible returns a BOOL; comparing it with FALSE turns it into a bool that can be
        // checked against the step.
        EXPECT_EQ(IsWindowVisible(tip->Window()) != FALSE, s.shown) << s.what;
        EXPECT_EQ(tip->Text(), s.text) << s.what;
    }
}

TEST_F(ToolTips, AChangedHintResizesTheShownTipAndOnlyItsControlsCount) {
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(ToolTip::kRestTime);
    const RECT before = Placed();
    // A change reported for a control the pointer is not on leaves the text as it was.
    tip->HintChanged(&controls[1], "a much longer hint of another control");
    EXPECT_EQ(tip->Text(), "C-2");
    tip->HintChanged(&controls[0], "a much longer hint");
    EXPECT_EQ(tip->Text(), "a much longer hint");
    // The longer hint makes the shown tip wider while its left edge stays where it was.
    EXPECT_GT(Placed().right - Placed().left, before.right - before.left);
    EXPECT_EQ(Placed().left, before.left) << "where it was";
    // An empty hint for the current control hides the tip without waiting.
    tip->HintChanged(&controls[0], "");
    EXPECT_FALSE(tip->Shown());
}

TEST_F(ToolTips, ACancelHidesItUntilThePointerMovesAgain) {
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(100);
    // Cancelling before the rest has passed stops the tip from showing later, even after a full
    // rest time.
    tip->Cancel(); // a press before it showed
    Wait(ToolTip::kRestTime);
    EXPECT_FALSE(tip->Shown());
    // A new move starts a fresh rest, and the tip shows once it has passed.
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(ToolTip::kRestTime);
    ASSERT_TRUE(tip->Shown());
    tip->Cancel(); // a press while shown
    EXPECT_FALSE(tip->Shown());
    EXPECT_FALSE(IsWindowVisible(tip->Window()));
    // After a cancel that hid the tip, waiting alone never brings it back.
    Wait(ToolTip::kRestTime);
    EXPECT_FALSE(tip->Shown());
}

TEST_F(ToolTips, ThePointerComingOntoTheTipMakesItGo) {
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(ToolTip::kRestTime);
    const RECT placed = Placed();
    // Moves the pointer in screen coordinates to a point just inside the tip's own rectangle.
    platform::InjectMouseMove(POINT{placed.left + 2, placed.top + 2});
    platform::PumpMessages();
    EXPECT_FALSE(tip->Shown());
    EXPECT_FALSE(IsWindowVisible(tip->Window()));
}

TEST_F(ToolTips, StaysOnTheScreenNearItsEdges) {
    RECT screen{};
    GetWindowRect(GetDesktopWindow(), &screen);
    // Puts the 100 by 50 owner in the bottom-right corner of the screen.
    SetWindowPos(owner, nullptr, screen.right - 100, screen.bottom - 50, 100, 50, SWP_NOZORDER);
    tip->PointerMoved(&controls[0], "a hint wider than what is left of the screen", POINT{90, 45});
    Wait(ToolTip::kRestTime);
    const RECT placed = Placed();
    // Pointer y in screen coordinates: the owner's top at screen.bottom-50 plus 45, only 5 pixels
    // above the bottom edge.
    const int pointerY = screen.bottom - 50 + 45;
    // The wide hint is pushed left until its right edge meets the screen's right edge, and it goes
    // above the pointer because there is no room below it.
    EXPECT_EQ(placed.right, screen.right);
    EXPECT_LT(placed.bottom, pointerY) << "above the pointer";
    EXPECT_GE(placed.top, screen.top);
}

TEST_F(ToolTips, GoesWithItsOwner) {
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(ToolTip::kRestTime);
    const HWND popup = tip->Window();
    DestroyWindow(owner);
    // Destroying the owner also destroys the tip window it owns, and the ToolTip then reports no
    // window.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(tip->Window(), nullptr);
    EXPECT_FALSE(tip->Shown());
    // With its owner gone, the tip does not show again even after a full rest.
    tip->PointerMoved(&controls[0], "C-2", POINT{50, 40});
    Wait(ToolTip::kRestTime);
    EXPECT_FALSE(tip->Shown());
}

TEST(ToolTipWithoutOwner, NeverShows) {
    // Not part of the fixture, so this test turns the virtual clock on and off itself.
    platform::UseVirtualClock(true);
    ToolTip tip(nullptr);
    const int control = 0;
    tip.PointerMoved(&control, "C-2", POINT{1, 1});
    platform::AdvanceVirtualClock(ToolTip::kRestTime);
    platform::PumpMessages();
    // Without an owner no tip window is created, even after a full rest.
    EXPECT_EQ(tip.Window(), nullptr);
    EXPECT_FALSE(tip.Shown());
    platform::UseVirtualClock(false);
}

} // namespace
