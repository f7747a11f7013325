// Pixel access, colour filter, alpha masks and blended drawing of the editor's bitmap classes.
#include "bassline/ui/AlphaBitmap.h"
#include "bassline/ui/ColourFilter.h"

#include <gtest/gtest.h>

namespace {

// Packs channels as 0x00RRGGBB: Pixel(10, 0, 7) is 0x0A0007.
std::uint32_t Pixel(int r, int g, int b) {
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

TEST(QBitmap, OutsideCoordinatesWrapOnReadAndAreIgnoredOnWrite) {
    TQBitmap bitmap(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.SetPixel(x, y, Pixel(x * 10, y * 10, 7));
    struct Case {
        const char* what;
        int x, y, expectX, expectY;
    };
    // A read coordinate becomes its absolute value modulo the size: -7 gives 7 mod 5 = 2, and 12
    // mod 5 = 2.
    const Case cases[] = {
        {"width reads column 0", 5, 0, 0, 0}, {"-1 reads column 1", -1, 0, 1, 0},
        {"-7 reads column 2", -7, 1, 2, 1},   {"height reads row 0", 2, 3, 2, 0},
        {"-2 reads row 2", 3, -2, 3, 2},      {"12 reads column 2", 12, 2, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitmap.GetPixel(c.x, c.y), bitmap.GetPixel(c.expectX, c.expectY)) << c.what;
    // Writes outside the picture are dropped rather than wrapped, so the pixels checked below keep
    // their values.
    bitmap.SetPixel(5, 0, 0xFFFFFF);
    bitmap.SetPixel(-1, 0, 0xFFFFFF);
    bitmap.SetPixel(0, 3, 0xFFFFFF);
    EXPECT_EQ(bitmap.GetPixel(0, 0), Pixel(0, 0, 7));
    EXPECT_EQ(bitmap.GetPixel(1, 0), Pixel(10, 0, 7));
    // Rows of 5 pixels at 3 bytes take 15 bytes, padded to 16.
    EXPECT_EQ(bitmap.Stride(), 16) << "15 bytes of pixels filled up to 16";
    const TQBitmap empty;
    EXPECT_EQ(empty.GetPixel(3, -3), 0u) << "an empty picture has nothing to wrap onto";
}

TEST(QBitmap, FlushWritesThePixelsIntoThePictureInCanvasColours) {
    TQBitmap bitmap(3, 2);
    // The canvas stores colours as GDI COLORREF values, so the 0xRRGGBB pixel must show up as
    // RGB(200, 100, 50).
    bitmap.SetPixel(2, 1, Pixel(200, 100, 50));
    const TBitmapCanvas& picture = bitmap.GetBitmap();
    EXPECT_EQ(::GetPixel(picture.DC(), 2, 1), RGB(200, 100, 50));
    TQBitmap copy;
    copy.LoadFromBitmap(picture);
    EXPECT_EQ(copy.GetPixel(2, 1), Pixel(200, 100, 50));
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 2);
}

TEST(QBitmap, PicturesTallerThan4096RowsKeepEveryRow) {
    TQBitmap bitmap(1, 5000);
    bitmap.SetPixel(0, 4999, 0x123456);
    EXPECT_EQ(bitmap.GetPixel(0, 4999), 0x123456u);
    // Row 4096 was never written and reads zero, so row 4999 does not share its storage.
    EXPECT_EQ(bitmap.GetPixel(0, 4096), 0u);
}

TEST(ColourFilter, DivisorsFollowKernelAndMatrixSums) {
    // For kernel 255, true gives 255 squared, 65025, and false the kernel sum of 255; the default
    // filter gives 155.
    EXPECT_EQ(FilterDivisor(BuildBlurKernel(255), true), 65025);
    EXPECT_EQ(FilterDivisor(BuildBlurKernel(255), false), 255);
    EXPECT_EQ(FilterDivisor(ColourFilter{}, true), 155);
    EXPECT_EQ(BuildBlurKernel(3).kernel[1][1], 255 - 24);
}

TEST(ColourFilter, BlurOfAnImpulseSpreadsItAndCopiesTheBorders) {
    TQBitmap impulse(5, 5);
    impulse.SetPixel(2, 2, Pixel(255, 100, 0));
    TBitmapCanvas canvas(5, 5);
    BlurBitmap(impulse, canvas.DC(), 255);
    TQBitmap out;
    out.LoadFromBitmap(canvas);
    // Each channel becomes (31 * sum of the eight neighbours + 7 * centre) div 255.
    EXPECT_EQ(out.GetPixel(2, 2), Pixel(7 * 255 / 255, 7 * 100 / 255, 0));
    EXPECT_EQ(out.GetPixel(1, 1), Pixel(31 * 255 / 255, 31 * 100 / 255, 0));
    // An edge neighbour of the impulse gets the same weight as a diagonal one: 31 * 100 / 255
    // rounds down to 12.
    EXPECT_EQ(out.GetPixel(2, 1), Pixel(31, 12, 0));
    EXPECT_EQ(out.GetPixel(3, 2), out.GetPixel(2, 2)) << "column width - 2 copies column width - 3 as well";
    EXPECT_EQ(out.GetPixel(3, 3), Pixel(31, 12, 0)) << "the last rows keep their filtered right columns";
    EXPECT_EQ(out.GetPixel(0, 1), out.GetPixel(1, 1)) << "column 0 copies column 1";
    EXPECT_EQ(out.GetPixel(4, 2), out.GetPixel(2, 2)) << "the last two columns copy column width - 3";
    EXPECT_EQ(out.GetPixel(2, 0), out.GetPixel(2, 1)) << "row 0 copies row 1";
    EXPECT_EQ(out.GetPixel(2, 4), out.GetPixel(2, 3)) << "the last row copies the one above";
}

TEST(ColourFilter, PicturesTooSmallToFilterAreDrawnUnchanged) {
    TQBitmap tiny(2, 1);
    tiny.SetPixel(1, 0, 0xABCDEF);
    TBitmapCanvas canvas(2, 1);
    BlurBitmap(tiny, canvas.DC(), 255);
    // A 2 by 1 picture is too small to filter, so it is drawn as given.
    EXPECT_EQ(::GetPixel(canvas.DC(), 1, 0), RGB(0xAB, 0xCD, 0xEF));
}

// A picture of a key-coloured field with one pixel at a chosen distance from it.
TBitmapCanvas KeyedPicture(int width, int height, COLORREF key) {
    // Only fills with the key; each test sets its own odd pixel.
    TBitmapCanvas picture(width, height);
    picture.Fill(key);
    return picture;
}

TEST(AlphaBitmap, ToleranceCountsTheSummedChannelDistance) {
    const COLORREF key = RGB(200, 0, 100); // red and blue differ: the key must be read in canvas order
    struct Case {
        const char* what;
        COLORREF colour;
        int tolerance;
        bool opaque;
    };
    const Case cases[] = {
        {"distance 47 is transparent", RGB(247, 0, 100), 16, false},
        {"distance 48 is transparent", RGB(200, 20, 128), 16, false},
        {"distance 49 is opaque", RGB(200, 49, 100), 16, true},
        {"the key itself without tolerance", RGB(200, 0, 100), 0, false},
        {"one step off without tolerance", RGB(200, 0, 101), 0, true},
    };
    for (const Case& c : cases) {
        TBitmapCanvas picture = KeyedPicture(5, 5, key);
        SetPixel(picture.DC(), 2, 2, c.colour);
        auto alpha = talphabitmap::CreateFromBitmap(picture, key, c.tolerance, 0);
        // A lone opaque pixel lies beside transparent ones, so it gets the soft-edge grey
        // 0x888888; the key pixel stays 0.
        EXPECT_EQ(alpha->Mask().GetPixel(2, 2), c.opaque ? 0x888888u : 0u) << c.what;
        EXPECT_EQ(alpha->Mask().GetPixel(0, 0), 0u) << c.what;
    }
}

TEST(AlphaBitmap, SoftEdgeGreysOnlyPixelsBesideTransparentOnes) {
    TBitmapCanvas picture = KeyedPicture(5, 5, RGB(255, 0, 255));
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT block{1, 1, 4, 4};
    FillRect(picture.DC(), &block, white);
    DeleteObject(white);
    auto alpha = talphabitmap::CreateFromBitmap(picture, GetPixel(picture.DC(), 0, 0), 16, 0);
    // In the 3 by 3 white block only the centre touches no transparent pixel, so it alone is fully
    // opaque.
    EXPECT_EQ(alpha->Mask().GetPixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(alpha->Mask().GetPixel(1, 2), 0x888888u);
    EXPECT_EQ(alpha->Mask().GetPixel(3, 3), 0x888888u);
    EXPECT_EQ(alpha->Mask().GetPixel(4, 4), 0u);

    TBitmapCanvas single(1, 1);
    single.Fill(RGB(10, 10, 10));
    auto one = talphabitmap::CreateFromBitmap(single, RGB(255, 0, 255), 16, 0);
    // A single pixel's neighbours wrap back onto itself, so it has no transparent neighbour.
    EXPECT_EQ(one->Mask().GetPixel(0, 0), 0xFFFFFFu) << "its outside neighbours wrap back onto itself";
}

TEST(AlphaBitmap, BlendingFollowsTheMaskAndOpacity) {
    // Image: 3 x 3 white with the key in the corners; the centre stays opaque, the edges grey.
    TBitmapCanvas picture(3, 3);
    picture.Fill(RGB(240, 120, 60));
    for (int corner : {0, 2})
        for (int row : {0, 2})
            SetPixel(picture.DC(), corner, row, RGB(255, 0, 255));
    // The corner key pixels make the edge centres soft (0x88) and leave the middle opaque.
    auto alpha = talphabitmap::CreateFromBitmap(picture, RGB(255, 0, 255), 16, 0);
    ASSERT_EQ(alpha->Mask().GetPixel(1, 1), 0xFFFFFFu);
    ASSERT_EQ(alpha->Mask().GetPixel(1, 0), 0x888888u);
    struct Case {
        const char* what;
        int opacity;
        int x, y; // pixel of the image
        int a;    // mask level after opacity
    };
    // The mask level a is the grey 136 (0x88) or 255, scaled by opacity / 255: 136 * 128 / 255
    // rounds down to 68.
    const Case cases[] = {
        {"opaque at full opacity keeps 1/256 of the backdrop", 255, 1, 1, 255},
        {"soft edge at full opacity", 255, 1, 0, 136},
        {"transparent corner", 255, 0, 0, 0},
        {"opaque at half opacity", 128, 1, 1, 255 * 128 / 255},
        {"soft edge at half opacity", 128, 0, 1, 136 * 128 / 255},
    };
    const int back[3] = {20, 40, 80}; // r, g, b
    for (const Case& c : cases) {
        TBitmapCanvas canvas(6, 6);
        canvas.Fill(RGB(back[0], back[1], back[2]));
        alpha->DrawBlended(canvas.DC(), 2, 2, c.opacity);
        const std::uint32_t image = alpha->GetPixel(c.x, c.y);
        const int img[3] = {int(image >> 16) & 255, int(image >> 8) & 255, int(image) & 255};
        const COLORREF got = GetPixel(canvas.DC(), 2 + c.x, 2 + c.y);
        // The blend weighs the image by a and the backdrop by 256 - a, over 256: red at a = 255 is
        // (240 * 255 + 20) / 256, which rounds down to 239.
        EXPECT_EQ(GetRValue(got), (img[0] * c.a + back[0] * (256 - c.a)) / 256) << c.what;
        EXPECT_EQ(GetGValue(got), (img[1] * c.a + back[1] * (256 - c.a)) / 256) << c.what;
        EXPECT_EQ(GetBValue(got), (img[2] * c.a + back[2] * (256 - c.a)) / 256) << c.what;
        EXPECT_EQ(GetPixel(canvas.DC(), 0, 0), RGB(back[0], back[1], back[2])) << "outside stays";
    }
}

TEST(AlphaBitmap, BlurPassesSoftenTheMask) {
    TBitmapCanvas picture = KeyedPicture(7, 7, RGB(255, 0, 255));
    SetPixel(picture.DC(), 3, 3, RGB(0, 0, 0));
    auto alpha = talphabitmap::CreateFromBitmap(picture, RGB(255, 0, 255), 16, 1);
    // The lone opaque pixel is a soft edge (136); one blur pass spreads it: centre 7/255, neighbours 31/255.
    EXPECT_EQ(alpha->Mask().GetPixel(3, 3), Pixel(136 * 7 / 255, 136 * 7 / 255, 136 * 7 / 255));
    EXPECT_EQ(alpha->Mask().GetPixel(2, 3), Pixel(136 * 31 / 255, 136 * 31 / 255, 136 * 31 / 255));
}

} // namespace
