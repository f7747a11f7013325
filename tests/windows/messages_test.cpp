// Window creation messages, posting across threads, cross-thread sends and the order of delivery.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CaseNames.h"
#include "recording_window.h"

using namespace windows_test;

namespace {

// Dispatches messages until the recorder holds count messages of the given kind, or until
// GetMessageA answers 0 for WM_QUIT or -1 on error. It blocks while the queue is empty, so a
// message that never arrives hangs the test. It answers how many messages it dispatched.
int DrainUntil(Recorder& recorder, UINT message, std::size_t count) {
    MSG msg;
    int dispatched = 0;
    while (recorder.Of(message).size() < count && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    return dispatched;
}

TEST(WindowCreation, RunsCreateThenSizeAndMoveInsideTheCall) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {100, 50, 300, 150});
    ASSERT_NE(window, nullptr);
    // All four messages arrive inside CreateWindowExA, before any pump. The rect from 100 to 300
    // across and from 50 to 150 down gives a client area of 200 by 100 in WM_SIZE.
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(recorder.Messages(), expected);
    const Received size = recorder.Of(WM_SIZE).front();
    EXPECT_EQ(size.wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(DWORD(size.lParam)), 200);
    EXPECT_EQ(HIWORD(DWORD(size.lParam)), 100);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom, 150);
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
}

// Returning -1 from WM_CREATE makes creation fail with null. The window is destroyed, so
// WM_DESTROY arrives, and the WM_SIZE and WM_MOVE that would follow a normal create never come.
TEST(WindowCreation, MinusOneFromCreateDestroysTheWindowAndAnswersNull) {
    Recorder recorder;
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_CREATE)
            return false;
        result = -1;
        return true;
    };
    EXPECT_EQ(CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10}), nullptr);
    EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
    EXPECT_TRUE(recorder.Of(WM_SIZE).empty());
}

TEST(WindowCreation, UnknownClassOrMissingParentOfAChildFails) {
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    Recorder recorder;
    // A WS_CHILD window with no parent is refused.
    EXPECT_EQ(CreateRecorded(recorder, WS_CHILD, {0, 0, 10, 10}, nullptr), nullptr);
}

using casenames::PrintTo;

// A pop-up can be given an owner after its creation, and then goes with it; an owner that would make a ring
// (the window itself, or a window it owns) is refused.
TEST(WindowCreation, AnOwnerGivenLaterTakesTheWindowAlongButNoRingIsMade) {
    Recorder recorder;
    HWND owner = CreateRecorded(recorder, WS_POPUP, {0, 0, 100, 100});
    HWND owned = CreateRecorded(recorder, WS_POPUP, {0, 0, 50, 50});
    HWND child = CreateRecorded(recorder, WS_CHILD, {0, 0, 10, 10}, owner);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), nullptr);
    // Setting GWLP_HWNDPARENT answers the previous owner, which was none (0). A child cannot own,
    // so the child's top-level window, owner, becomes the owner instead.
    EXPECT_EQ(SetWindowLongPtrA(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(child)), 0);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner) << "a child's top-level window owns it";
    EXPECT_EQ(GetWindowLongPtrA(owned, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(owner));
    // Making owner owned by owned, which it owns, or by itself, would close a ring, so both are
    // refused and owner keeps no owner.
    for (HWND ring : {owned, owner}) {
        SetWindowLongPtrA(owner, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ring));
        EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
    }
    DestroyWindow(owner);
    // Destroying the owner takes the owned pop-up with it.
    EXPECT_FALSE(IsWindow(owned));
}

struct MoveCase {
    const char* name;
    RECT to;
    std::vector<UINT> messages;
};

class WindowMove : public testing::TestWithParam<MoveCase> {};

TEST_P(WindowMove, SendsSizeOnlyWhenTheSizeChanges) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {10, 10, 110, 60});
    // Creation already sent WM_SIZE and WM_MOVE; clearing keeps them out of the count.
    recorder.Clear();
    const RECT& to = GetParam().to;
    MoveWindow(window, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
    std::vector<UINT> seen;
    for (UINT m : recorder.Messages())
        if (m == WM_SIZE || m == WM_MOVE)
            seen.push_back(m);
    EXPECT_EQ(seen, GetParam().messages);
    DestroyWindow(window);
}

// The window starts at (10, 10) with a size of 100 by 50. Moving to (20, 30) at the same size
// gives only WM_MOVE. Widening in place gives only WM_SIZE. Moving to (0, 0) at 50 by 50 gives
// both, size first.
INSTANTIATE_TEST_SUITE_P(Moves, WindowMove,
                         testing::Values(MoveCase{"SamePlaceAndSize", {10, 10, 110, 60}, {}},
                                         MoveCase{"PureMove", {20, 30, 120, 80}, {WM_MOVE}},
                                         MoveCase{"PureResize", {10, 10, 210, 60}, {WM_SIZE}},
                                         MoveCase{"Both", {0, 0, 50, 50}, {WM_SIZE, WM_MOVE}}),
                         casenames::RowName());

TEST(Posting, MessagesFromAnotherThreadArriveInOrderOnTheWindowThread) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10});
    recorder.Clear();
    constexpr int kCount = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i)
            PostMessageA(window, WM_USER + 1, WPARAM(i), 0);
    });
    // Draining starts while the other thread may still be posting; it stops once all 2000 messages
    // have been dispatched.
    DrainUntil(recorder, WM_USER + 1, kCount);
    poster.join();
    const std::vector<Received> got = recorder.Of(WM_USER + 1);
    ASSERT_EQ(got.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(got[std::size_t(i)].wParam, WPARAM(i));
        // Every message is dispatched on the draining thread, not on the thread that posted it.
        EXPECT_EQ(got[std::size_t(i)].thread, std::this_thread::get_id());
    }
    DestroyWindow(window);
}

// Messages from the four threads can interleave in any way. But each thread's lParam must rise
// strictly, and last starts at -1 so that each thread's first index, 0, passes.
TEST(Posting, EachOfSeveralThreadsKeepsItsOwnOrder) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10});
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PostMessageA(window, WM_USER + 2, WPARAM(t), LPARAM(i));
        });
    DrainUntil(recorder, WM_USER + 2, kThreads * kEach);
    for (auto& poster : posters)
        poster.join();
    std::vector<LPARAM> last(kThreads, -1);
    for (const Received& r : recorder.Of(WM_USER + 2)) {
        EXPECT_GT(r.lParam, last[r.wParam]);
        last[r.wParam] = r.lParam;
    }
    EXPECT_EQ(recorder.Of(WM_USER + 2).size(), std::size_t(kThreads * kEach));
    DestroyWindow(window);
}

TEST(Posting, ToADestroyedWindowFails) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10});
    DestroyWindow(window);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    // On a destroyed window, PostMessageA answers FALSE and SendMessageA answers 0.
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
}

TEST(Sending, FromAnotherThreadRunsOnTheWindowThreadAndReturnsItsAnswer) {
    Recorder recorder;
    recorder.handler = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == WM_USER + 5) {
            result = LRESULT(wParam * 2);
            return true;
        }
        if (message == WM_USER + 6)
            PostQuitMessage(0);
        return false;
    };
    std::atomic<HWND> window{nullptr};
    // The window belongs to the thread that creates it and runs its loop. This thread spins until
    // the handle is published, then sends to it.
    std::thread owner([&] {
        window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10});
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        DestroyWindow(window);
    });
    while (window.load() == nullptr)
        std::this_thread::yield();
    // SendMessageA waits until the window thread has run the handler and returns the handler's
    // answer, 21 * 2 = 42.
    EXPECT_EQ(SendMessageA(window, WM_USER + 5, 21, 0), 42);
    EXPECT_NE(recorder.Of(WM_USER + 5).front().thread, std::this_thread::get_id());
    // WM_USER + 6 makes the window thread post a quit. Its GetMessageA then answers 0, the loop
    // ends, the window is destroyed and join returns.
    PostMessageA(window, WM_USER + 6, 0, 0);
    owner.join();
}

TEST(Delivery, PostedBeforePaintBeforeTimer) {
    platform::UseVirtualClock(true);
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
    platform::PumpMessages();
    SetTimer(window, 7, 10, nullptr);
    // The timer is due by the time of the pump, and the invalidation comes before the post. Still,
    // the order must be the posted message first, then WM_PAINT, then WM_TIMER.
    platform::AdvanceVirtualClock(10);
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, WM_USER + 3, 0, 0);
    recorder.Clear();
    platform::PumpMessages();
    std::vector<UINT> order;
    for (UINT m : recorder.Messages())
        if (m == WM_USER + 3 || m == WM_PAINT || m == WM_TIMER)
            order.push_back(m);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 3, WM_PAINT, WM_TIMER}));
    DestroyWindow(window);
    platform::UseVirtualClock(false);
}

// The quit is posted to this thread without a window. GetMessageA answers FALSE for it and passes
// the exit code, 3, in wParam.
TEST(Delivery, GetMessageAnswersZeroForQuit) {
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace
