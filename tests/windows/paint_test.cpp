// Invalidation and WM_PAINT, paint clipping, window pixels, child windows and window regions.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/screenshot.h"
#include "recording_window.h"

using namespace windows_test;

namespace {

// Paints the whole client area in one colour on WM_PAINT and records rcPaint.
struct Painter {
    // Receives every message of the window this painter is used with; the handler set in the
    // constructor is consulted after each message is recorded.
    Recorder recorder;
    // Update rectangles in the order the WM_PAINT messages arrived, one entry per paint.
    std::vector<RECT> painted;
    // Read at paint time, not captured at construction, so a test can change it between pumps and
    // the next paint uses the new colour.
    COLORREF colour = RGB(200, 0, 0);
    Painter() {
        // Captures this, so the Painter must outlive the window it paints.
        recorder.handler = [this](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != WM_PAINT)
                return false;
            PAINTSTRUCT paint;
            // BeginPaint validates the update region and returns a DC clipped to it, which is what
            // lets the fill below cover the whole client area yet change only the invalidated
            // pixels.
            HDC dc = BeginPaint(window, &paint);
            painted.push_back(paint.rcPaint);
            RECT client;
            GetClientRect(window, &client);
            // A new brush for each paint, deleted right after the fill, so no GDI object outlives
            // the message.
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            // Returning true with result 0 keeps RecordingProcedure from passing WM_PAINT to
            // DefWindowProcA.
            result = 0;
            return true;
        };
    }
};

TEST(Painting, InvalidationsCoalesceIntoOnePaintOfTheirBoundingBox) {
    Painter painter;
    HWND window = CreateRecorded(painter.recorder, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    // The visible window gets its first paint here; clearing afterwards leaves only the paints the
    // invalidations cause.
    platform::PumpMessages();
    painter.painted.clear();
    const RECT a{10, 10, 20, 20}, b{50, 40, 60, 45}, c{15, 70, 16, 71};
    InvalidateRect(window, &a, TRUE);
    InvalidateRect(window, &b, TRUE);
    // The erase flag differs from the first two calls but does not change the bounding box: left
    // min(10,50,15)=10, top min(10,40,70)=10, right max(20,60,16)=60, bottom max(20,45,71)=71.
    InvalidateRect(window, &c, FALSE);
    platform::PumpMessages();
    ASSERT_EQ(painter.painted.size(), 1u);
    const RECT expected{10, 10, 60, 71};
    EXPECT_TRUE(EqualRect(&painter.painted[0], &expected));
    DestroyWindow(window);
}

TEST(Painting, HiddenWindowIsPaintedOnlyOnceShown) {
    Painter painter;
    HWND window = CreateRecorded(painter.recorder, WS_POPUP, {0, 0, 30, 30});
    // The invalidation is accepted, but no WM_PAINT is produced while the window has no WS_VISIBLE
    // style.
    InvalidateRect(window, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(painter.painted.empty());
    // Showing the window produces exactly one paint for the pending update region.
    ShowWindow(window, SW_SHOW);
    platform::PumpMessages();
    EXPECT_EQ(painter.painted.size(), 1u);
    DestroyWindow(window);
}

TEST(Painting, InvalidationFromAnotherThreadWakesAWaitingWindowThread) {
    Painter painter;
    HWND window = CreateRecorded(painter.recorder, WS_POPUP | WS_VISIBLE, {0, 0, 30, 30});
    // Clears the initial paint so that the only WM_PAINT left to arrive is the one the other
    // thread causes.
    platform::PumpMessages();
    std::thread other([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const RECT part{1, 1, 5, 5};
        InvalidateRect(window, &part, FALSE);
    });
    MSG msg;
    // Blocks this thread with an empty queue; it returns only if the invalidation made on the
    // other thread wakes it.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessageA(&msg);
    // The thread is joined before the window is destroyed, so the invalidation never targets a
    // destroyed window.
    other.join();
    DestroyWindow(window);
}

TEST(Painting, DrawingInPaintIsClippedToTheUpdateRectangle) {
    Painter painter;
    HWND window = CreateRecorded(painter.recorder, WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
    // The first paint fills the whole client area black, giving a known background around the
    // later update rectangle.
    painter.colour = RGB(0, 0, 0);
    platform::PumpMessages();
    painter.colour = RGB(0, 255, 0);
    const RECT part{10, 10, 20, 15};
    InvalidateRect(window, &part, FALSE);
    platform::PumpMessages();
    platform::Image image;
    // The painter fills the whole client area green, but only the invalidated part changes.
    ASSERT_TRUE(platform::CaptureWindow(window, image, true));
    EXPECT_EQ(image.ColorAt(10, 10), RGB(0, 255, 0));
    EXPECT_EQ(image.ColorAt(19, 14), RGB(0, 255, 0));
    // Rectangles exclude their right and bottom edges: x 10..19 and y 10..14 are inside
    // {10,10,20,15}, so (20,14) and (19,15) keep the first paint's black.
    EXPECT_EQ(image.ColorAt(20, 14), RGB(0, 0, 0));
    EXPECT_EQ(image.ColorAt(19, 15), RGB(0, 0, 0));
    DestroyWindow(window);
}

TEST(Painting, OwnDCClassGivesTheSameDCEveryTime) {
    Recorder recorder;
    // Uses its own class name because EnsureClass registers a name only once; with the default
    // name the class would keep whatever style it was first registered with, and CS_OWNDC would be
    // ignored.
    HWND window = CreateRecorded(recorder, WS_POPUP, {0, 0, 10, 10}, nullptr, "OwnDCWindow", CS_OWNDC);
    HDC first = GetDC(window);
    ReleaseDC(window, first);
    HDC second = GetDC(window);
    EXPECT_EQ(first, second);
    SetTextColor(second, RGB(1, 2, 3));
    ReleaseDC(window, second);
    // The text colour set before ReleaseDC is still there, showing that releasing a class-owned DC
    // keeps its attributes.
    EXPECT_EQ(GetTextColor(GetDC(window)), RGB(1, 2, 3));
    DestroyWindow(window);
}

TEST(Painting, ChildDrawsAtItsPlaceInsideTheParentsPixels) {
    Recorder parentRecorder, childRecorder;
    HWND parent = CreateRecorded(parentRecorder, WS_POPUP | WS_VISIBLE, {100, 100, 160, 160});
    // The child's rectangle is in parent client coordinates: x 10..29 and y 20..29, which is 20 by
    // 10 pixels.
    HWND child = CreateRecorded(childRecorder, WS_CHILD | WS_VISIBLE, {10, 20, 30, 30}, parent);
    HDC dc = GetDC(child);
    // Reaches far past the child on every side; the child's DC clips it to the child's own 20 by
    // 10 area.
    RECT all{-50, -50, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(child, dc);
    platform::Image image;
    ASSERT_TRUE(platform::CaptureWindow(parent, image, false));
    // Pixels are read from the parent's image: the child's corners at (10,20) and (29,29) are
    // white, and the columns just outside it at 9 and 30 keep the parent's black.
    EXPECT_EQ(image.ColorAt(10, 20), RGB(255, 255, 255));
    EXPECT_EQ(image.ColorAt(29, 29), RGB(255, 255, 255));
    EXPECT_EQ(image.ColorAt(9, 20), RGB(0, 0, 0));
    EXPECT_EQ(image.ColorAt(30, 29), RGB(0, 0, 0));
    POINT point{0, 0};
    // Screen origin of the child is the parent's position plus the child's offset: (100+10,
    // 100+20).
    ClientToScreen(child, &point);
    EXPECT_EQ(point.x, 110);
    EXPECT_EQ(point.y, 120);
    EXPECT_EQ(WindowFromPoint({115, 125}), child);
    EXPECT_EQ(WindowFromPoint({105, 105}), parent);
    DestroyWindow(parent);
    // Destroying the parent also destroys its child.
    EXPECT_FALSE(IsWindow(child));
}

TEST(Painting, WindowRegionLimitsDrawingAndHitTesting) {
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP | WS_VISIBLE, {300, 300, 340, 340});
    HRGN region = CreateRectRgn(0, 0, 40, 40);
    HRGN hole = CreateEllipticRgn(10, 10, 30, 30);
    // XOR of the 40 by 40 square with the ellipse inside it leaves the square with an elliptical
    // hole in the middle.
    CombineRgn(region, region, hole, RGN_XOR);
    DeleteObject(hole);
    // The system owns the region after SetWindowRgn, so it is not deleted here.
    SetWindowRgn(window, region, TRUE);
    HDC dc = GetDC(window);
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    platform::Image image;
    ASSERT_TRUE(platform::CaptureWindow(window, image, false));
    EXPECT_EQ(image.ColorAt(2, 2), RGB(255, 255, 255));
    // (20,20) is the centre of the hole, so the fill does not reach it and it stays black.
    EXPECT_EQ(image.ColorAt(20, 20), RGB(0, 0, 0));
    // Screen (320,320) is the window origin (300,300) plus the hole's centre; the region leaves
    // the window out of hit-testing there.
    EXPECT_EQ(WindowFromPoint({320, 320}), nullptr);
    EXPECT_EQ(WindowFromPoint({302, 302}), window);
    DestroyWindow(window);
}

TEST(Geometry, PopupsHaveNoFrameAndClientToScreenAddsThePosition) {
    RECT rect{0, 0, 804, 600};
    // Neither style adds a frame, caption or border and no menu is asked for, so the 804 by 600
    // size comes back unchanged.
    AdjustWindowRect(&rect, WS_POPUP | WS_CHILD, FALSE);
    EXPECT_EQ(rect.right - rect.left, 804);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    Recorder recorder;
    HWND window = CreateRecorded(recorder, WS_POPUP, {5, 62, 809, 662});
    POINT point{3, 4};
    // A popup's client origin is its window origin, so (3,4) moves by (5,62) to (8,66).
    ClientToScreen(window, &point);
    EXPECT_EQ(point.x, 8);
    EXPECT_EQ(point.y, 66);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, GetSystemMetrics(SM_CXSCREEN));
    DestroyWindow(window);
}

} // namespace
