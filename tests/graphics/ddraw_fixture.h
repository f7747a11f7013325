// A DirectDraw object ready for surfaces (cooperative level set), released and checked for leaks at the end.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw.h"

namespace graphics_test {

// Each test gets a DirectDraw object at the normal cooperative level; TearDown fails the test when
// the live object count differs from the one taken in SetUp, so every surface, clipper and extra
// reference a test takes must be released.
class DirectDrawTest : public testing::Test {
  protected:
    IDirectDraw4* dd = nullptr;
    int liveBefore = 0;

    void SetUp() override {
        liveBefore = platform::DirectDrawHooks::LiveObjects();
        IDirectDraw* first = nullptr;
        // A failed ASSERT here ends SetUp, and the test body is skipped.
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd)), S_OK);
        // dd holds its own reference after the query, so the first interface can be released.
        first->Release();
        // Without this call CreateSurface answers DDERR_NOCOOPERATIVELEVELSET, as the creation
        // test shows.
        ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override {
        // The hooks are global; resetting them keeps one test's full video memory or busy blitter
        // from reaching the next test.
        platform::DirectDrawHooks::SetVideoMemoryFull(false);
        platform::DirectDrawHooks::SetBlitterBusy(0);
        // Tests that release dd themselves set it to null, which skips this second release.
        if (dd != nullptr)
            dd->Release();
        EXPECT_EQ(platform::DirectDrawHooks::LiveObjects(), liveBefore)
            << "a surface or clipper was not released";
    }

    static DDSURFACEDESC2 OffscreenDescription(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
        DDSURFACEDESC2 description{};
        description.dwSize = kDDSurfaceDesc2Size32;
        description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        description.dwWidth = DWORD(width);
        description.dwHeight = DWORD(height);
        description.ddsCaps.dwCaps = caps;
        return description;
    }

    IDirectDrawSurface4* Offscreen(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
        DDSURFACEDESC2 description = OffscreenDescription(width, height, caps);
        IDirectDrawSurface4* surface = nullptr;
        // EXPECT rather than ASSERT: a failure marks the test and hands null back to the caller.
        EXPECT_EQ(dd->CreateSurface(&description, &surface, nullptr), DD_OK);
        return surface;
    }

    static COLORREF PixelAt(IDirectDrawSurface4* surface, int x, int y) {
        HDC dc = nullptr;
        // Answering CLR_INVALID when GetDC fails makes a lost or busy surface show up as a wrong
        // colour rather than a crash.
        if (surface->GetDC(&dc) != DD_OK)
            return CLR_INVALID;
        const COLORREF colour = GetPixel(dc, x, y);
        surface->ReleaseDC(dc);
        return colour;
    }

    static void Paint(IDirectDrawSurface4* surface, RECT rect, COLORREF colour) {
        HDC dc = nullptr;
        // An ASSERT in this void helper returns only from the helper; the calling test goes on.
        ASSERT_EQ(surface->GetDC(&dc), DD_OK);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        surface->ReleaseDC(dc);
    }
};

} // namespace graphics_test
