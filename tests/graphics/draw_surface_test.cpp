// CDrawSurface over both kinds: empty surfaces, copies between any two kinds with and without keys, fills
// and frames, the fill-colour cache, lent DCs, lost surfaces and compatible creation.
#include "CaseNames.h"
#include "ddraw_fixture.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "test_canvas.h"

using namespace graphics_test;

namespace {

// Tests a drawing surface that is backed either by DirectDraw or by a GDI bitmap, and checks both
// kinds against the same expectations wherever the kinds agree. The fixture attaches a 1 by 1 test
// canvas as the reference DC that GDI surfaces are made compatible with. Make builds either kind,
// and At and Count read pixels back by borrowing the surface's DC and returning it, one pixel at a
// time. The parameterised copy cases cover colour keys between every pair of kinds. The remaining
// tests cover clipping, frames, the fill-colour cache (counted through the DirectDraw lock hooks),
// lent DCs, lost surfaces and creation from a model or a bitmap.
constexpr COLORREF kBackground = RGB(0, 0, 90);
constexpr COLORREF kPicture = RGB(200, 10, 10);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class DrawSurfaceTest : public DirectDrawTest {
  protected:
    // Declared before the CDC, so the canvas is built first and outlives the CDC that wraps its
    // DC.
    TestCanvas referenceCanvas{1, 1};
    CDC reference;
    void SetUp() override {
        DirectDrawTest::SetUp();
        // Attach only wraps the canvas's DC, and TearDown detaches it before the base fixture
        // goes, so the CDC never deletes a DC that the canvas still owns.
        reference.Attach(referenceCanvas.dc());
    }
    void TearDown() override {
        reference.Detach();
        DirectDrawTest::TearDown();
    }
    // A DirectDraw surface comes from the fixture's dd; a GDI surface is made compatible with the
    // reference DC.
    void Make(CDrawSurface& surface, bool directDraw, int width, int height) {
        if (directDraw) {
            ASSERT_TRUE(surface.CreateDirectDraw(dd, width, height));
        } else {
            ASSERT_TRUE(surface.CreateGdi(&reference, width, height));
        }
    }
    // Returns CLR_INVALID when no DC can be lent, for example from an empty surface or while
    // another DC is out. ReleaseDC is called even with a null DC.
    static COLORREF At(CDrawSurface& surface, int x, int y) {
        CDC* dc = surface.GetDC();
        const COLORREF colour = dc != nullptr ? dc->GetPixel(x, y) : CLR_INVALID;
        surface.ReleaseDC(dc);
        return colour;
    }
    // Each pixel borrows and returns the DC on its own, so a 6 by 6 surface costs 36 GetDC and
    // ReleaseDC pairs.
    static int Count(CDrawSurface& surface, COLORREF colour) {
        int count = 0;
        for (int y = 0; y < surface.GetHeight(); ++y)
            for (int x = 0; x < surface.GetWidth(); ++x)
                count += At(surface, x, y) == colour;
        return count;
    }
};

// Every operation on a default-constructed surface must fail, and a blit fails whether the empty
// surface is the source or the target. The key value only gives SetColorKey a pointer to pass.
TEST_F(DrawSurfaceTest, EmptySurfaceHasNoSizeAndRefusesEverything) {
    CDrawSurface empty, other;
    Make(other, true, 4, 4);
    const RECT rect{0, 0, 1, 1};
    const COLORREF key = 0;
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    EXPECT_FALSE(empty.BlitSurface(other, nullptr, nullptr, nullptr));
    EXPECT_FALSE(other.BlitSurface(empty, nullptr, nullptr, nullptr));
    EXPECT_FALSE(empty.FillSolid(&rect, 0));
    EXPECT_FALSE(empty.FrameSolid(&rect, 0));
    EXPECT_FALSE(empty.SetColorKey(&key));
    EXPECT_EQ(empty.GetDC(), nullptr);
    EXPECT_FALSE(empty.CreateFromBitmap(dd, nullptr));
    EXPECT_FALSE(empty.AttachBitmapGdi(&reference, nullptr));
    EXPECT_EQ(empty.GetKind(), SurfaceKindEmpty);
}

using casenames::PrintTo;

struct CopyCase {
    const char* name;
    bool sourceDirectDraw;
    bool targetDirectDraw;
    bool ownKey;   // the source has its own key, magenta
    bool givenKey; // a key is given: magenta, or green when the source has its own
    bool keyed;    // the magenta pixel stays out
};

// Each CopyCase row runs the copy test below once, named by its name field.
class SurfaceCopy : public DrawSurfaceTest, public testing::WithParamInterface<CopyCase> {};

// The 4 by 4 source is picture-coloured with one magenta pixel at (1,1), copied to (2,3) on an 8
// by 8 background. So source (0,0) lands on (2,3), (3,3) on (5,6) and the magenta pixel on (3,4),
// while (6,6) and (1,3) lie just right of and left of the copy.
TEST_P(SurfaceCopy, KeysApplyOnlyBetweenDirectDrawSurfacesAndOwnKeysWin) {
    const CopyCase& c = GetParam();
    CDrawSurface source, target;
    Make(source, c.sourceDirectDraw, 4, 4);
    Make(target, c.targetDirectDraw, 8, 8);
    const RECT all{0, 0, 8, 8}, whole{0, 0, 4, 4}, spot{1, 1, 2, 2};
    ASSERT_TRUE(target.FillSolid(&all, kBackground));
    ASSERT_TRUE(source.FillSolid(&whole, kPicture));
    ASSERT_TRUE(source.FillSolid(&spot, kMagenta));
    if (c.ownKey) {
        ASSERT_TRUE(source.SetColorKey(&kMagenta));
    }
    // When the source has its own key, the given key is green, which appears nowhere in the
    // source. A keyed result in that case can therefore only come from the source's own magenta
    // key.
    const COLORREF given = c.ownKey ? kGreen : kMagenta;
    const POINT at{2, 3};
    ASSERT_TRUE(source.BlitSurface(target, &at, nullptr, c.givenKey ? &given : nullptr));
    EXPECT_EQ(At(target, 2, 3), kPicture);
    EXPECT_EQ(At(target, 5, 6), kPicture);
    EXPECT_EQ(At(target, 3, 4), c.keyed ? kBackground : kMagenta);
    EXPECT_EQ(At(target, 6, 6), kBackground);
    EXPECT_EQ(At(target, 1, 3), kBackground);
}

// Only the four rows copying DirectDraw to DirectDraw expect keying; any row with a GDI side
// copies the magenta pixel whatever keys are set.
INSTANTIATE_TEST_SUITE_P(
    Copies, SurfaceCopy,
    testing::Values(CopyCase{"DirectDrawPlain", true, true, false, false, false},
                    CopyCase{"DirectDrawGivenKey", true, true, false, true, true},
                    CopyCase{"DirectDrawOwnKey", true, true, true, false, true},
                    CopyCase{"DirectDrawOwnKeyWinsOverGiven", true, true, true, true, true},
                    CopyCase{"GdiToGdiIgnoresKey", false, false, false, true, false},
                    CopyCase{"GdiToDirectDrawIgnoresKey", false, true, false, true, false},
                    CopyCase{"DirectDrawToGdiCopiesEveryPixel", true, false, false, true, false},
                    CopyCase{"DirectDrawOwnKeyToGdiCopiesEveryPixel", true, false, true, false, false}),
    casenames::RowName());

// With a null point and rectangle, the whole 3 by 2 green source lands at (0,0): 6 green pixels,
// with its last pixel at (2,1). The part {1,0,3,1} is 2 by 1, so placing it at (4,5) adds 2 more,
// giving 8.
TEST_F(DrawSurfaceTest, NullPointAndRectangleCopyTheWholeSourceToTheCorner) {
    for (bool directDraw : {true, false}) {
        CDrawSurface source, target;
        Make(source, directDraw, 3, 2);
        Make(target, directDraw, 6, 6);
        const RECT all{0, 0, 3, 2};
        source.FillSolid(&all, kGreen);
        ASSERT_TRUE(source.BlitSurface(target, nullptr, nullptr, nullptr));
        EXPECT_EQ(Count(target, kGreen), 6) << directDraw;
        EXPECT_EQ(At(target, 2, 1), kGreen);
        const RECT part{1, 0, 3, 1};
        const POINT at{4, 5};
        ASSERT_TRUE(source.BlitSurface(target, &at, &part, nullptr));
        EXPECT_EQ(Count(target, kGreen), 8) << directDraw;
    }
}

// A 4 by 4 copy placed at (3,3) would reach (6,6) in a 5 by 5 target. DirectDraw refuses the whole
// copy, while GDI draws the 2 by 2 part that fits.
TEST_F(DrawSurfaceTest, DirectDrawCopyLeavingTheTargetFailsWhileGdiClips) {
    CDrawSurface source, ddTarget, gdiTarget;
    Make(source, true, 4, 4);
    Make(ddTarget, true, 5, 5);
    Make(gdiTarget, false, 5, 5);
    const POINT at{3, 3};
    EXPECT_FALSE(source.BlitSurface(ddTarget, &at, nullptr, nullptr));
    EXPECT_TRUE(source.BlitSurface(gdiTarget, &at, nullptr, nullptr));
}

TEST_F(DrawSurfaceTest, FramesAreOnePixelAlongTheInside) {
    struct Frame {
        RECT rect;
        int pixels;
    };
    for (bool directDraw : {true, false})
        for (const Frame& frame : {Frame{{1, 1, 2, 2}, 1}, Frame{{0, 0, 2, 2}, 4}, Frame{{1, 2, 6, 5}, 12}}) {
            CDrawSurface surface;
            Make(surface, directDraw, 8, 8);
            ASSERT_TRUE(surface.FrameSolid(&frame.rect, kGreen));
            EXPECT_EQ(Count(surface, kGreen), frame.pixels) << directDraw << " " << frame.rect.right;
            // The right and bottom edges are exclusive, so the frame's last pixel sits at right -
            // 1, bottom - 1.
            EXPECT_EQ(At(surface, frame.rect.right - 1, frame.rect.bottom - 1), kGreen);
        }
}

// LockCount tracks how often the raw surface is locked to match a colour. Black needs no lock at
// all. The first green fill locks once, and the second fill and the frame reuse the cached match,
// so the count ends at the start plus 1.
TEST_F(DrawSurfaceTest, FillsMatchAColourOnceAndBlackNotAtAll) {
    CDrawSurface surface;
    Make(surface, true, 4, 4);
    IDirectDrawSurface4* raw = surface.GetDirectDrawSurface();
    const RECT rect{0, 0, 2, 2};
    const int locks = platform::DirectDrawHooks::LockCount(raw);
    ASSERT_TRUE(surface.FillSolid(&rect, RGB(0, 0, 0)));
    EXPECT_EQ(platform::DirectDrawHooks::LockCount(raw), locks);
    ASSERT_TRUE(surface.FillSolid(&rect, kGreen));
    ASSERT_TRUE(surface.FillSolid(&rect, kGreen));
    ASSERT_TRUE(surface.FrameSolid(&rect, kGreen));
    EXPECT_EQ(platform::DirectDrawHooks::LockCount(raw), locks + 1);
    EXPECT_EQ(At(surface, 1, 1), kGreen);
}

// While a DC is lent, matching green fails and the fill reports false. The failure is not cached,
// so after the DC is returned the next fill matches again and succeeds.
TEST_F(DrawSurfaceTest, AColourThatCouldNotBeMatchedIsNotRememberedForLaterFills) {
    CDrawSurface surface;
    Make(surface, true, 4, 4);
    const RECT rect{0, 0, 4, 4};
    CDC* lent = surface.GetDC();
    ASSERT_NE(lent, nullptr);
    EXPECT_FALSE(surface.FillSolid(&rect, kGreen)); // the lent DC keeps the surface from being matched
    surface.ReleaseDC(lent);
    ASSERT_TRUE(surface.FillSolid(&rect, kGreen));
    EXPECT_EQ(At(surface, 3, 3), kGreen);
}

// A second GetDC returns null while the first DC is out; once that DC is released, lending works
// again.
TEST_F(DrawSurfaceTest, OnlyOneDCIsLentAtATime) {
    for (bool directDraw : {true, false}) {
        CDrawSurface surface;
        Make(surface, directDraw, 2, 2);
        CDC* dc = surface.GetDC();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(surface.GetDC(), nullptr);
        surface.ReleaseDC(dc);
        CDC* again = surface.GetDC();
        EXPECT_NE(again, nullptr);
        surface.ReleaseDC(again);
    }
}

// A GDI surface accepts a key, and the removal of a key, but the copy cases show keys have no
// effect on it.
TEST_F(DrawSurfaceTest, GdiSurfacesTakeAKeyWithoutEffect) {
    CDrawSurface surface;
    Make(surface, false, 2, 2);
    EXPECT_TRUE(surface.SetColorKey(&kMagenta));
    EXPECT_TRUE(surface.SetColorKey(nullptr));
}

// After every surface is lost, the first blit restores the source and the target once each. The
// restored source holds no picture, so the target reads black, and the second blit triggers no
// further restore.
TEST_F(DrawSurfaceTest, LostSurfacesAreRestoredOnceBeforeUseWithoutTheirPicture) {
    CDrawSurface source, target;
    Make(source, true, 2, 2);
    Make(target, true, 2, 2);
    const RECT all{0, 0, 2, 2};
    source.FillSolid(&all, kGreen);
    target.FillSolid(&all, kPicture);
    platform::DirectDrawHooks::LoseAllSurfaces();
    EXPECT_TRUE(source.BlitSurface(target, nullptr, nullptr, nullptr));
    EXPECT_EQ(platform::DirectDrawHooks::RestoreCount(source.GetDirectDrawSurface()), 1);
    EXPECT_EQ(platform::DirectDrawHooks::RestoreCount(target.GetDirectDrawSurface()), 1);
    EXPECT_EQ(At(target, 1, 1), RGB(0, 0, 0)); // the source came back empty
    EXPECT_TRUE(source.BlitSurface(target, nullptr, nullptr, nullptr));
    EXPECT_EQ(platform::DirectDrawHooks::RestoreCount(source.GetDirectDrawSurface()), 1);
}

// With video memory reported full, creation still succeeds, yields the DirectDraw kind and keeps
// the requested size.
TEST_F(DrawSurfaceTest, FullVideoMemoryStillGivesADirectDrawSurface) {
    platform::DirectDrawHooks::SetVideoMemoryFull(true);
    CDrawSurface surface;
    ASSERT_TRUE(surface.CreateDirectDraw(dd, 3, 3));
    EXPECT_EQ(surface.GetKind(), SurfaceKindDirectDraw);
    EXPECT_EQ(surface.GetWidth(), 3);
}

// A failed compatible creation from an empty model leaves made at its old width of 5. A GDI model
// switches made to GDI at 3 by 4, and a DirectDraw model switches it back.
TEST_F(DrawSurfaceTest, CompatibleSurfacesTakeTheModelsKind) {
    CDrawSurface empty, gdi, ddraw, made;
    Make(gdi, false, 2, 2);
    Make(ddraw, true, 2, 2);
    Make(made, true, 5, 5);
    EXPECT_FALSE(made.CreateCompatible(empty, 3, 3));
    EXPECT_EQ(made.GetWidth(), 5); // unchanged
    ASSERT_TRUE(made.CreateCompatible(gdi, 3, 4));
    EXPECT_EQ(made.GetKind(), SurfaceKindGdi);
    EXPECT_EQ(made.GetHeight(), 4);
    const RECT all{0, 0, 3, 4};
    made.FillSolid(&all, RGB(1, 2, 3));
    // RGB(1, 2, 3) reads back exactly, which a 1-bit bitmap could not hold.
    EXPECT_EQ(At(made, 2, 3), RGB(1, 2, 3)); // a colour bitmap, not a monochrome one
    ASSERT_TRUE(made.CreateCompatible(ddraw, 6, 2));
    EXPECT_EQ(made.GetKind(), SurfaceKindDirectDraw);
    EXPECT_EQ(made.GetWidth(), 6);
}

TEST_F(DrawSurfaceTest, BitmapsBecomeSurfacesByCopyOrByAttachment) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&reference, 4, 3);
    {
        CDC dc;
        dc.CreateCompatibleDC(&reference);
        // The bitmap is filled green through a temporary memory DC. The old bitmap is selected
        // back before that DC goes out of scope, so the bitmap is no longer held by any DC.
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 4, 3, kGreen);
        dc.SelectObject(old);
    }
    CDrawSurface copy;
    ASSERT_TRUE(copy.CreateFromBitmap(dd, &bitmap));
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(At(copy, 3, 2), kGreen);
    EXPECT_NE(bitmap.m_hObject, nullptr); // a copy: the bitmap stays with the caller
    CDrawSurface attached;
    // No reference DC is passed here, and the attachment takes over the CBitmap's handle.
    ASSERT_TRUE(attached.AttachBitmapGdi(nullptr, &bitmap));
    EXPECT_EQ(bitmap.m_hObject, nullptr); // now the surface's
    EXPECT_EQ(At(attached, 0, 0), kGreen);
}

} // namespace
