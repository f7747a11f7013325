// The software DirectDraw: creation rules, descriptions, blits with keys and fills, DCs and locks, lost
// surfaces, reference counts and the primary surface with a window's clipper.
#include "CaseNames.h"
#include "ddraw_fixture.h"
#include "platform/screenshot.h"
#include "platform/window.h"

using graphics_test::DirectDrawTest;

namespace {

// A second DirectDraw object is made here and never given a cooperative level; it is released
// before the fixture's leak check runs.
TEST_F(DirectDrawTest, CreationNeedsTheCooperativeLevelAndASize) {
    IDirectDraw* first = nullptr;
    IDirectDraw4* fresh = nullptr;
    DirectDrawCreate(nullptr, &first, nullptr);
    first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&fresh));
    first->Release();
    DDSURFACEDESC2 description = OffscreenDescription(4, 4);
    IDirectDrawSurface4* surface = nullptr;
    EXPECT_EQ(fresh->CreateSurface(&description, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    fresh->Release();
    // Dropping DDSD_HEIGHT leaves the description incomplete, so creation is refused and the out
    // pointer stays null.
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH;
    EXPECT_EQ(dd->CreateSurface(&description, &surface, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface, nullptr);
}

TEST_F(DirectDrawTest, FullVideoMemoryLeavesSystemMemory) {
    // With the hook set, a plain offscreen surface fails, while asking for system memory in the
    // caps succeeds; TearDown clears the hook.
    platform::DirectDrawHooks::SetVideoMemoryFull(true);
    DDSURFACEDESC2 description = OffscreenDescription(4, 4);
    IDirectDrawSurface4* surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&description, &surface, nullptr), DDERR_OUTOFVIDEOMEMORY);
    description.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(dd->CreateSurface(&description, &surface, nullptr), DD_OK);
    surface->Release();
}

TEST_F(DirectDrawTest, DescriptionTellsSizePitchFormatAndOwnKey) {
    IDirectDrawSurface4* surface = Offscreen(7, 3);
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    ASSERT_EQ(surface->GetSurfaceDesc(&description), DD_OK);
    EXPECT_EQ(description.dwWidth, 7u);
    EXPECT_EQ(description.dwHeight, 3u);
    // The pitch is the width times four bytes at the 32-bit display: 7 × 4 = 28.
    EXPECT_EQ(description.lPitch, 28);
    EXPECT_EQ(description.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(description.dwFlags & DDSD_CKSRCBLT, 0u);
    // Setting a key sets DDSD_CKSRCBLT in the description, and passing null to SetColorKey clears
    // it again.
    DDCOLORKEY key{5, 5};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
    surface->GetSurfaceDesc(&description);
    EXPECT_NE(description.dwFlags & DDSD_CKSRCBLT, 0u);
    EXPECT_EQ(description.ddckCKSrcBlt.dwColorSpaceLowValue, 5u);
    surface->SetColorKey(DDCKEY_SRCBLT, nullptr);
    surface->GetSurfaceDesc(&description);
    EXPECT_EQ(description.dwFlags & DDSD_CKSRCBLT, 0u);
    // A dwSize other than the expected description size is refused.
    description.dwSize = 99;
    EXPECT_EQ(surface->GetSurfaceDesc(&description), DDERR_INVALIDPARAMS);
    surface->Release();
}

TEST_F(DirectDrawTest, SixteenBitDisplayGivesFiveSixFiveSurfaces) {
    // The display depth counts when the surface is created; switching back at once leaves this
    // surface 16-bit with 5-6-5 masks.
    platform::SetDisplayBitsPerPixel(16);
    IDirectDrawSurface4* surface = Offscreen(3, 1);
    platform::SetDisplayBitsPerPixel(32);
    DDPIXELFORMAT format{};
    surface->GetPixelFormat(&format);
    EXPECT_EQ(format.dwRGBBitCount, 16u);
    EXPECT_EQ(format.dwRBitMask, 0xF800u);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x07E0; // pure green in 5-6-5
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    // Reading back through GDI widens the six green bits to 255.
    EXPECT_EQ(PixelAt(surface, 2, 0), RGB(0, 255, 0));
    surface->Release();
}

using casenames::PrintTo;

// One row of the key test: whether the source carries its own source key, the Blt flags, and the
// colour expected where the key pixel lands.
struct BlitCase {
    const char* name;
    bool ownKey;
    DWORD flags;
    COLORREF expectedAtKeyPixel; // the source's pixel (1, 1) is the key colour
};

class DirectDrawBlit : public DirectDrawTest, public testing::WithParamInterface<BlitCase> {};

TEST_P(DirectDrawBlit, KeysSkipTheKeyColourOnlyWhenAsked) {
    const BlitCase& c = GetParam();
    IDirectDrawSurface4* source = Offscreen(4, 4);
    IDirectDrawSurface4* target = Offscreen(8, 8);
    // The source is red-ish with one magenta pixel at (1, 1); the target is dark blue all over.
    Paint(source, {0, 0, 4, 4}, RGB(200, 10, 10));
    Paint(source, {1, 1, 2, 2}, RGB(255, 0, 255));
    Paint(target, {0, 0, 8, 8}, RGB(0, 0, 90));
    const DWORD magenta = 0xFF00FF;
    DDCOLORKEY key{magenta, magenta};
    if (c.ownKey)
        source->SetColorKey(DDCKEY_SRCBLT, &key);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwROP = SRCCOPY;
    // fx always carries the magenta key; only c.flags decides whether this key, the source's own
    // key or neither is used.
    fx.ddckSrcColorkey = key;
    // There is no stretch (4×4 into 4×4), so source (1, 1) lands at (3, 3) and source (0, 0) at
    // (2, 2); target (1, 1) lies outside the rectangle and stays blue.
    RECT to{2, 2, 6, 6};
    ASSERT_EQ(target->Blt(&to, source, nullptr, c.flags, &fx), DD_OK);
    EXPECT_EQ(PixelAt(target, 2, 2), RGB(200, 10, 10));
    EXPECT_EQ(PixelAt(target, 3, 3), c.expectedAtKeyPixel);
    EXPECT_EQ(PixelAt(target, 1, 1), RGB(0, 0, 90));
    source->Release();
    target->Release();
}

// Magenta is skipped only with DDBLT_KEYSRC on a keyed source or with DDBLT_KEYSRCOVERRIDE; a
// source key set without the flag is ignored.
INSTANTIATE_TEST_SUITE_P(Keys, DirectDrawBlit,
                         testing::Values(BlitCase{"PlainCopy", false, DDBLT_ROP, RGB(255, 0, 255)},
                                         BlitCase{"OwnKey", true, DDBLT_ROP | DDBLT_KEYSRC, RGB(0, 0, 90)},
                                         BlitCase{"OwnKeyNotAskedFor", true, DDBLT_ROP, RGB(255, 0, 255)},
                                         BlitCase{"OverrideKey", false, DDBLT_ROP | DDBLT_KEYSRCOVERRIDE,
                                                  RGB(0, 0, 90)}),
                         casenames::RowName());

TEST_F(DirectDrawTest, BlitsStretchFailOutsideTheSurfaceAndWhileTheBlitterIsBusy) {
    IDirectDrawSurface4* source = Offscreen(2, 1);
    IDirectDrawSurface4* target = Offscreen(4, 4);
    Paint(source, {0, 0, 1, 1}, RGB(255, 0, 0));
    Paint(source, {1, 0, 2, 1}, RGB(0, 255, 0));
    // Null rectangles stretch the 2×1 source over the whole 4×4 target: on every row, columns 0–1
    // take the red pixel and columns 2–3 the green one.
    ASSERT_EQ(target->Blt(nullptr, source, nullptr, 0, nullptr), DD_OK);
    EXPECT_EQ(PixelAt(target, 1, 3), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(target, 2, 0), RGB(0, 255, 0));
    // The right edge of 5 goes past the target's width of 4.
    RECT outside{3, 3, 5, 4};
    EXPECT_EQ(target->Blt(&outside, source, nullptr, 0, nullptr), DDERR_INVALIDRECT);
    // A width of 3 goes past the source's width of 2.
    RECT badSource{0, 0, 3, 1};
    EXPECT_EQ(target->Blt(nullptr, source, &badSource, 0, nullptr), DDERR_INVALIDRECT);
    // With one busy count, a DDBLT_WAIT blit succeeds. The next blit without the flag gets
    // DDERR_WASSTILLDRAWING once, and the one after that succeeds.
    platform::DirectDrawHooks::SetBlitterBusy(1);
    EXPECT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(target->Blt(nullptr, source, nullptr, 0, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(target->Blt(nullptr, source, nullptr, 0, nullptr), DD_OK);
    source->Release();
    target->Release();
}

TEST_F(DirectDrawTest, OneDCAtATimeAndNoLockWhileItIsOut) {
    IDirectDrawSurface4* surface = Offscreen(4, 4);
    HDC dc = nullptr, second = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // Only one DC can be out per surface, and while it is out Lock answers DDERR_SURFACEBUSY.
    EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    EXPECT_EQ(surface->Lock(nullptr, &description, 0, nullptr), DDERR_SURFACEBUSY);
    IDirectDrawSurface4* found = nullptr;
    // The surface found from its DC comes back with a reference added, which the test releases.
    ASSERT_EQ(dd->GetSurfaceFromDC(dc, &found), DD_OK);
    EXPECT_EQ(found, surface);
    found->Release();
    EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
    HDC memory = CreateCompatibleDC(nullptr);
    // A memory DC that belongs to no surface is not found.
    EXPECT_EQ(dd->GetSurfaceFromDC(memory, &found), DDERR_NOTFOUND);
    DeleteDC(memory);
    ASSERT_EQ(surface->Lock(nullptr, &description, 0, nullptr), DD_OK);
    // Four pixels of four bytes each give a pitch of 16.
    EXPECT_EQ(description.lPitch, 16);
    EXPECT_NE(description.lpSurface, nullptr);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    // A second Unlock with no Lock in between is refused.
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    surface->Release();
}

TEST_F(DirectDrawTest, LostSurfacesRefuseUntilRestoredAndComeBackCleared) {
    IDirectDrawSurface4* surface = Offscreen(2, 2);
    Paint(surface, {0, 0, 2, 2}, RGB(50, 60, 70));
    // The hook marks every surface lost; until Restore is called, IsLost, GetDC and a colour fill
    // all answer DDERR_SURFACELOST.
    platform::DirectDrawHooks::LoseAllSurfaces();
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACELOST);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    EXPECT_EQ(surface->Restore(), DD_OK);
    EXPECT_EQ(surface->IsLost(), DD_OK);
    // Restore brings the memory back cleared to black, so the painted colour is gone; the hook
    // counts exactly one restore.
    EXPECT_EQ(PixelAt(surface, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(platform::DirectDrawHooks::RestoreCount(surface), 1);
    surface->Release();
}

TEST_F(DirectDrawTest, SurfacesHoldTheirDirectDrawObject) {
    IDirectDrawSurface4* surface = Offscreen(1, 1);
    void* owner = nullptr;
    // GetDDInterface hands out the owner with a reference of its own, which is released below
    // along with the queried IDirectDraw4.
    ASSERT_EQ(surface->GetDDInterface(&owner), DD_OK);
    IDirectDraw4* same = nullptr;
    static_cast<IDirectDraw*>(owner)->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&same));
    EXPECT_EQ(same, dd);
    static_cast<IDirectDraw*>(owner)->Release();
    same->Release();
    // Releasing the caller's DirectDraw reference first keeps the object alive for the surface.
    dd->Release();
    // Nulling dd stops TearDown from releasing it a second time.
    dd = nullptr;
    EXPECT_EQ(surface->GetDDInterface(&owner), DD_OK);
    static_cast<IDirectDraw*>(owner)->Release();
    // Zero means this was the last reference, and the DirectDraw object goes with it, so
    // TearDown's live count still matches.
    EXPECT_EQ(surface->Release(), 0u);
}

// Default handling only; the window just has to exist and be visible for the capture.
LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DirectDrawTest, PrimaryWithAClipperDrawsIntoTheWindowsClientArea) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.lpszClassName = "PrimaryTestWindow";
    RegisterClassA(&windowClass);
    // A borderless popup, so the client area is the whole 20×10 rectangle at screen position (100,
    // 50).
    HWND window = CreateWindowExA(0, "PrimaryTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 50, 20, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    DDSURFACEDESC2 description{};
    description.dwSize = kDDSurfaceDesc2Size32;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface4* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&description, &primary, nullptr), DD_OK);
    IDirectDrawSurface4* second = nullptr;
    // A DirectDraw object allows only one primary surface.
    EXPECT_EQ(dd->CreateSurface(&description, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    clipper->SetHWnd(0, window);
    primary->SetClipper(clipper);
    // The test releases its reference to the clipper right after attaching it; the blit below
    // still clips through it.
    clipper->Release();
    IDirectDrawSurface4* picture = Offscreen(40, 40);
    Paint(picture, {0, 0, 40, 40}, RGB(10, 200, 30));
    // Screen coordinates, partly outside the window: the clipper cuts it to the client area.
    RECT to{90, 45, 130, 85};
    // DDBLT_ROP needs a DDBLTFX that carries the raster operation; without one the blit is
    // refused.
    ASSERT_EQ(primary->Blt(&to, picture, nullptr, DDBLT_ROP, nullptr), DDERR_INVALIDPARAMS);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwROP = SRCCOPY;
    ASSERT_EQ(primary->Blt(&to, picture, nullptr, DDBLT_ROP, &fx), DD_OK);
    platform::Image image;
    // The destination rectangle covers the whole client area, so both corners of the capture, (0,
    // 0) and (19, 9), hold the picture's green.
    ASSERT_TRUE(platform::CaptureWindow(window, image, true));
    EXPECT_EQ(image.ColorAt(0, 0), RGB(10, 200, 30));
    EXPECT_EQ(image.ColorAt(19, 9), RGB(10, 200, 30));
    picture->Release();
    primary->Release();
    DestroyWindow(window);
}

} // namespace
