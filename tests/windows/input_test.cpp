// Mouse capture, double clicks, key flags, focus, timers on the virtual clock and cursors.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "recording_window.h"

using namespace windows_test;

namespace {

class Input : public testing::Test {
  protected:
    void SetUp() override { platform::UseVirtualClock(true); }
    void TearDown() override {
        ReleaseCapture();
        SetFocus(nullptr);
        for (UINT key : {VK_SHIFT, VK_CONTROL})
            platform::InjectKey(key, false);
        platform::PumpMessages();
        platform::UseVirtualClock(false);
    }
    static void Click(POINT at) {
        platform::InjectMouseButton(platform::MouseButton::Left, true, at);
        platform::InjectMouseButton(platform::MouseButton::Left, false, at);
    }
};

// The popups sit side by side, a over x 0..100 and b over x 200..300, so x 250 is over b. While a
// holds the capture, a gets the move in its own client space, where 250 stays 250. Once the
// capture is released, b gets the same move at 250 - 200 = 50.
TEST_F(Input, CaptureRoutesMouseMovesToTheCapturingWindow) {
    Recorder left, right;
    HWND a = CreateRecorded(left, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    HWND b = CreateRecorded(right, WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
    platform::PumpMessages();
    SetCapture(a);
    // SetCapture acts at once; no pump is needed before GetCapture reports the new owner.
    EXPECT_EQ(GetCapture(), a);
    platform::InjectMouseMove({250, 40});
    platform::PumpMessages();
    ASSERT_EQ(left.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(left.Of(WM_MOUSEMOVE)[0].lParam), 250);
    EXPECT_TRUE(right.Of(WM_MOUSEMOVE).empty());
    // A point above and left of every window still goes to the capturing window, and its negative
    // coordinates survive GET_X_LPARAM and GET_Y_LPARAM.
    platform::InjectMouseMove({-20, -5});
    platform::PumpMessages();
    EXPECT_EQ(GET_X_LPARAM(left.Of(WM_MOUSEMOVE).back().lParam), -20);
    EXPECT_EQ(GET_Y_LPARAM(left.Of(WM_MOUSEMOVE).back().lParam), -5);
    ReleaseCapture();
    // WM_CAPTURECHANGED is counted before any pump, so ReleaseCapture must deliver it within the
    // call.
    EXPECT_EQ(left.Of(WM_CAPTURECHANGED).size(), 1u);
    platform::InjectMouseMove({250, 40});
    platform::PumpMessages();
    EXPECT_EQ(right.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(right.Of(WM_MOUSEMOVE)[0].lParam), 50);
    DestroyWindow(a);
    DestroyWindow(b);
}

using casenames::PrintTo;

// One row of the double-click table. The first click is always at (420, 420). After it, the
// virtual clock moves on by pause milliseconds and the second click lands at second. The class
// style decides whether double clicks can happen at all, and expected is the message the second
// press must turn into.
struct ClickCase {
    const char* name;
    DWORD pause;
    POINT second;
    UINT classStyle;
    UINT expected;
};

class DoubleClick : public Input, public testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClick, SecondPressBecomesDoubleClickOnlyWithinTimeAndDistance) {
    const ClickCase& c = GetParam();
    Recorder recorder;
    // Each row registers its own class under its own name. This lets one row's class style differ
    // from another's without clashing over a shared class name.
    const std::string className = std::string("Click") + c.name;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {400, 400, 500, 500}, nullptr,
                                 className.c_str(), c.classStyle);
    platform::PumpMessages();
    Click({420, 420});
    platform::AdvanceVirtualClock(c.pause);
    Click(c.second);
    platform::PumpMessages();
    std::vector<UINT> buttons;
    // WM_LBUTTONDOWN, WM_LBUTTONUP and WM_LBUTTONDBLCLK are consecutive values, so this range
    // keeps only left-button messages and drops moves, focus and paint traffic.
    for (UINT m : recorder.Messages())
        if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK)
            buttons.push_back(m);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.expected, WM_LBUTTONUP}));
    DestroyWindow(window);
}

// The rows pin the limits. A wait of 500 ms still pairs the clicks and 501 does not. A shift of
// (1, 2) pixels still pairs them and a shift of 3 pixels across does not. Without CS_DBLCLKS, no
// pairing ever happens.
INSTANTIATE_TEST_SUITE_P(
    Clicks, DoubleClick,
    testing::Values(ClickCase{"Quick", 100, {421, 422}, CS_DBLCLKS, WM_LBUTTONDBLCLK},
                    ClickCase{"AtTheTimeLimit", 500, {420, 420}, CS_DBLCLKS, WM_LBUTTONDBLCLK},
                    ClickCase{"TooLate", 501, {420, 420}, CS_DBLCLKS, WM_LBUTTONDOWN},
                    ClickCase{"TooFar", 100, {423, 420}, CS_DBLCLKS, WM_LBUTTONDOWN},
                    ClickCase{"ClassWithoutDoubleClicks", 100, {420, 420}, 0, WM_LBUTTONDOWN}),
    casenames::RowName());

// A window made where a destroyed one stood, perhaps under its handle, does not take the destroyed window's
// last press for the first half of a double click.
TEST_F(Input, ThePressOnADestroyedWindowIsForgotten) {
    Recorder gone, next;
    HWND window = CreateRecorded(gone, WS_POPUP | WS_VISIBLE, {400, 400, 500, 500});
    platform::PumpMessages();
    Click({420, 420});
    DestroyWindow(window);
    window = CreateRecorded(next, WS_POPUP | WS_VISIBLE, {400, 400, 500, 500});
    platform::PumpMessages();
    // This press lands at the same point as the last one and is well within the time limit. It
    // must still arrive as a plain press, because the earlier press belonged to the destroyed
    // window.
    Click({420, 420});
    platform::PumpMessages();
    EXPECT_EQ(next.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(next.Of(WM_LBUTTONDBLCLK).empty());
    DestroyWindow(window);
}

// Nothing is pumped between the injections, yet the press still reports Shift as down. So the
// flags must come from the key and button state at the moment each event was injected, not from
// the state when it is dispatched.
TEST_F(Input, MouseMessagesCarryButtonAndModifierFlags) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    platform::InjectKey(VK_SHIFT, true);
    platform::InjectMouseButton(platform::MouseButton::Left, true, {10, 10});
    platform::InjectMouseMove({12, 10});
    platform::InjectMouseButton(platform::MouseButton::Left, false, {12, 10});
    platform::InjectKey(VK_SHIFT, false);
    platform::PumpMessages();
    EXPECT_EQ(recorder.Of(WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(recorder.Of(WM_MOUSEMOVE).back().wParam, MK_LBUTTON | MK_SHIFT);
    // The release already reports the left button as up, so only MK_SHIFT is left.
    EXPECT_EQ(recorder.Of(WM_LBUTTONUP)[0].wParam, MK_SHIFT);
    // A negative GetKeyState means the key is down. After the injected release, the high bit must
    // be clear.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) >= 0);
    DestroyWindow(window);
}

// The two presses of 'R' without a release between them act as an auto-repeat.
TEST_F(Input, KeyMessagesGoToTheFocusWindowWithRepeatAndTransitionBits) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    SetFocus(window);
    platform::InjectKey('R', true);
    platform::InjectKey('R', true);
    platform::InjectKey('R', false);
    platform::PumpMessages();
    const auto downs = recorder.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, WPARAM('R'));
    // The low word of lParam is the repeat count, which is one per message here. Bit 30 holds the
    // key's previous state: 0 on the first press and 1 on the repeat. A key-up sets both bit 30
    // and bit 31, giving 3.
    EXPECT_EQ(downs[0].lParam & 0xFFFF, 1);
    EXPECT_EQ((downs[0].lParam >> 30) & 1, 0);
    EXPECT_EQ((downs[1].lParam >> 30) & 1, 1);
    const auto ups = recorder.Of(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ((ups[0].lParam >> 30) & 3, 3);
    // The two presses each give one WM_CHAR, and with Shift up the character is lower-case.
    ASSERT_EQ(recorder.Of(WM_CHAR).size(), 2u);
    EXPECT_EQ(recorder.Of(WM_CHAR)[0].wParam, WPARAM('r'));
    DestroyWindow(window);
}

TEST_F(Input, KeyMessagesCarryTheScanCodeAndTheExtendedBit) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    SetFocus(window);
    // Each row gives the high word of lParam on key-down: the scan code in the low byte, plus
    // 0x100 when the key is extended. For example, Home is sent with scan code 0x47 as extended,
    // which gives 0x0147. On key-up the same word also gets 0xC000, so Home's release gives
    // 0xC147.
    const struct {
        const char* key;
        UINT virtualKey;
        UINT scanCode;
        bool extended;
        UINT flags; // the high word of lParam on the key-down
    } rows[] = {
        {"1", '1', 0x02, false, 0x0002},
        {"numeric-pad 7", VK_NUMPAD0 + 7, 0x47, false, 0x0047},
        {"home, extended, on numeric-pad 7's code", VK_HOME, 0x47, true, 0x0147},
    };
    for (const auto& row : rows) {
        // The recorder is cleared for each row, so downs[0] and ups[0] always belong to the
        // current row.
        recorder.Clear();
        platform::InjectKey(row.virtualKey, true, row.scanCode, row.extended);
        platform::InjectKey(row.virtualKey, false, row.scanCode, row.extended);
        platform::PumpMessages();
        const auto downs = recorder.Of(WM_KEYDOWN);
        const auto ups = recorder.Of(WM_KEYUP);
        ASSERT_EQ(downs.size(), 1u) << row.key;
        ASSERT_EQ(ups.size(), 1u) << row.key;
        EXPECT_EQ(DWORD(downs[0].lParam), DWORD(row.flags) << 16 | 1u) << row.key;
        EXPECT_EQ(DWORD(ups[0].lParam), (DWORD(row.flags) | 0xC000u) << 16 | 1u) << row.key;
    }
    DestroyWindow(window);
}

// Moving focus from a to b sends WM_KILLFOCUS to a and WM_SETFOCUS to b within SetFocus. The
// wParam of WM_SETFOCUS names the window that lost focus. Hiding the focus window takes the focus
// and gives it to no window.
TEST_F(Input, FocusMovesWithKillThenSetAndHidingTakesItAway) {
    Recorder first, second;
    HWND a = CreateRecorded(first, WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
    HWND b = CreateRecorded(second, WS_POPUP | WS_VISIBLE, {60, 0, 110, 50});
    SetFocus(a);
    SetFocus(b);
    EXPECT_EQ(first.Of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(first.Of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(second.Of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(HWND(second.Of(WM_SETFOCUS)[0].wParam), a);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(second.Of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(Input, TwentyMillisecondTimerFiresOnTheVirtualClock) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10});
    // With a window, SetTimer answers the id it was given.
    EXPECT_EQ(SetTimer(window, 3, 20, nullptr), 3u);
    // At 19 ms the 20 ms timer is not due yet. One more millisecond makes it due.
    platform::AdvanceVirtualClock(19);
    platform::PumpMessages();
    EXPECT_TRUE(recorder.Of(WM_TIMER).empty());
    platform::AdvanceVirtualClock(1);
    platform::PumpMessages();
    ASSERT_EQ(recorder.Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(recorder.Of(WM_TIMER)[0].wParam, 3u);
    // A long pause gives one message, not a burst.
    platform::AdvanceVirtualClock(200);
    platform::PumpMessages();
    EXPECT_EQ(recorder.Of(WM_TIMER).size(), 2u);
    KillTimer(window, 3);
    platform::AdvanceVirtualClock(100);
    platform::PumpMessages();
    EXPECT_EQ(recorder.Of(WM_TIMER).size(), 2u);
    DestroyWindow(window);
}

// A thread timer has no window to record on, so this counter counts its calls. It is reset at the
// start of the test so that repeated runs start from zero.
int threadTimerCalls = 0;
void CountThreadTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++threadTimerCalls;
}

TEST_F(Input, ThreadTimerCallsItsProcedure) {
    threadTimerCalls = 0;
    // With no window, the id passed in is 0. The id SetTimer returns is the one KillTimer needs.
    const UINT_PTR id = SetTimer(nullptr, 0, 20, CountThreadTimer);
    platform::AdvanceVirtualClock(20);
    platform::PumpMessages();
    EXPECT_EQ(threadTimerCalls, 1);
    KillTimer(nullptr, id);
}

// Each load of a stock cursor gives the same handle back, and different stock cursors give
// different handles. SetCursor answers the cursor it replaces.
TEST_F(Input, StockCursorsKeepTheirHandlesAndTheCurrentCursorIsReadable) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(arrow, LoadCursorA(nullptr, IDC_SIZEWE));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    SetCursor(arrow);
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
    EXPECT_EQ(previous, arrow);
    platform::CursorInfo info;
    ASSERT_TRUE(platform::GetCursorInfo(GetCursor(), info));
    // GetCursor must report the size cursor set last, and 32645 is the stock id expected for it.
    EXPECT_EQ(info.stockId, 32645);
}

// The module handle is only the key under which the table is registered, and LoadCursorA finds the
// data through that key. The test expects the bytes 7, 0, 9, 0 to give the hotspot (7, 9). Loading
// the same id twice gives the same handle, and an id missing from the table gives null.
TEST_F(Input, ResourceCursorComesFromTheModulesTable) {
    static const BYTE cursorData[] = {7, 0, 9, 0};
    static const platform::ResourceEntry table[] = {{1u, 676u, cursorData, sizeof(cursorData)}};
    HMODULE module = reinterpret_cast<HMODULE>(0x1234);
    platform::RegisterModuleResources(module, table, 1);
    HCURSOR hand = LoadCursorA(module, MAKEINTRESOURCEA(676));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand, LoadCursorA(module, MAKEINTRESOURCEA(676)));
    platform::CursorInfo info;
    platform::GetCursorInfo(hand, info);
    EXPECT_EQ(info.resourceId, 676);
    EXPECT_EQ(info.hotspot.x, 7);
    EXPECT_EQ(info.hotspot.y, 9);
    EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCEA(677)), nullptr);
    // The table is unregistered so that later tests do not find it under the same handle.
    platform::UnregisterModuleResources(module);
}

} // namespace
