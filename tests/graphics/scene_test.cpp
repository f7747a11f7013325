// One editor-like scene drawn through CDrawSurface with DirectDraw surfaces and with GDI surfaces: fills, a
// frame, lines, a keyed copy of a digit picture, bold Arial text and a stretched 4-bit DIB. Both give the
// same PNG, in the 32-bit and the 16-bit display format; a lost surface comes back without its picture.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "bmp_fixture.h"
#include "ddraw_fixture.h"
#include "drummachine/graphics/CDIB.h"
#include "drummachine/graphics/CDrawSurface.h"
#include "platform/screenshot.h"
#include "platform/window.h"
#include "test_canvas.h"

using namespace graphics_test;

namespace {

constexpr int kWidth = 160, kHeight = 90;
constexpr COLORREF kSkin = RGB(25, 38, 55);
constexpr COLORREF kFrame = RGB(133, 149, 255);
constexpr COLORREF kLine = RGB(255, 200, 0);
constexpr COLORREF kSegment = RGB(0, 255, 64);
constexpr COLORREF kText = RGB(182, 222, 255);
const RECT kField{100, 10, 150, 40}; // black, as the skin's value fields are

// A 4-bit picture 8 x 4: column x has colour x (a ramp of blues).
std::vector<std::uint8_t> FourBitDib() {
    Picture picture;
    picture.width = 8;
    picture.height = 4;
    picture.bits = 4;
    for (int i = 0; i < 16; ++i)
        picture.palette.push_back({BYTE(i * 16), BYTE(i * 8), 0, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            picture.values.push_back(std::uint32_t(x));
    return EncodeBmp(picture);
}

// Draws the scene into 'back', with 'digit' made compatible with it.
void DrawScene(CDrawSurface& back, CDrawSurface& digit, CDIB& dib) {
    const RECT all{0, 0, kWidth, kHeight};
    ASSERT_TRUE(back.FillSolid(&all, kSkin));
    ASSERT_TRUE(back.FillSolid(&kField, RGB(0, 0, 0)));
    const RECT frame{5, 5, 95, 50};
    ASSERT_TRUE(back.FrameSolid(&frame, kFrame));
    // A digit picture: segments on black, black as its key, copied onto the black field.
    ASSERT_TRUE(digit.CreateCompatible(back, 12, 20));
    const RECT digitAll{0, 0, 12, 20};
    ASSERT_TRUE(digit.FillSolid(&digitAll, RGB(0, 0, 0)));
    {
        CDC* dc = digit.GetDC();
        ASSERT_NE(dc, nullptr);
        CPen pen(PS_SOLID, 1, kSegment);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(2, 2);
        dc->LineTo(10, 2);
        dc->LineTo(10, 18);
        dc->SelectObject(old);
        digit.ReleaseDC(dc);
    }
    const COLORREF black = RGB(0, 0, 0);
    ASSERT_TRUE(digit.SetColorKey(&black));
    const POINT at{110, 15};
    ASSERT_TRUE(digit.BlitSurface(back, &at, nullptr, nullptr));
    // Lines, bold text and the stretched DIB through a lent DC.
    CDC* dc = back.GetDC();
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 1, kLine);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(10, 80);
    dc->LineTo(90, 60);
    dc->MoveTo(10, 60);
    dc->LineTo(10, 85);
    dc->SelectObject(oldPen);
    CFont font;
    LOGFONTA logFont{};
    logFont.lfHeight = -11;
    logFont.lfWeight = FW_BOLD;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(logFont.lfFaceName, "Arial");
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kText);
    dc->SetTextAlign(TA_BASELINE);
    dc->TextOut(12, 30, "Tamboro 4/4", 11);
    dc->SelectObject(oldFont);
    EXPECT_EQ(dib.DrawStretched(dc, 100, 50, 48, 24, 0, 0, 8, 4), 4);
    back.ReleaseDC(dc);
}

// The back buffer's pixels, taken the same way for both kinds: copied onto a 32-bit DIB section.
platform::Image Capture(CDrawSurface& back) {
    TestCanvas canvas(kWidth, kHeight);
    CDC dc;
    dc.Attach(canvas.dc());
    EXPECT_TRUE(back.BlitToDC(&dc, nullptr, nullptr, nullptr));
    dc.Detach();
    platform::Image image;
    platform::CaptureDC(canvas.dc(), image);
    return image;
}

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour as the display format keeps it.
COLORREF Displayed(COLORREF colour, int bits) {
    if (bits == 32)
        return colour;
    auto five = [](int v) { return BYTE(((v >> 3) << 3) | ((v >> 3) >> 2)); };
    auto six = [](int v) { return BYTE(((v >> 2) << 2) | ((v >> 2) >> 4)); };
    return RGB(five(GetRValue(colour)), six(GetGValue(colour)), five(GetBValue(colour)));
}

class Scene : public DirectDrawTest, public testing::WithParamInterface<int> {
  protected:
    TempFolder folder;
    CDIB dib;
    void SetUp() override {
        platform::SetDisplayBitsPerPixel(GetParam());
        DirectDrawTest::SetUp();
        const std::vector<std::uint8_t> bytes = FourBitDib();
        CMemFile file(bytes.data(), UINT(bytes.size()));
        ASSERT_TRUE(dib.Read(file));
    }
    void TearDown() override {
        DirectDrawTest::TearDown();
        platform::SetDisplayBitsPerPixel(32);
    }
};

TEST_P(Scene, DirectDrawAndGdiDrawTheSamePicture) {
    const int bits = GetParam();
    CDrawSurface ddBack, ddDigit;
    ASSERT_TRUE(ddBack.CreateDirectDraw(dd, kWidth, kHeight));
    DrawScene(ddBack, ddDigit, dib);
    ASSERT_EQ(ddDigit.GetKind(), SurfaceKindDirectDraw);
    const platform::Image viaDirectDraw = Capture(ddBack);

    HDC screen = GetDC(nullptr);
    CDrawSurface gdiBack, gdiDigit;
    ASSERT_TRUE(gdiBack.CreateGdi(CDC::FromHandle(screen), kWidth, kHeight));
    DrawScene(gdiBack, gdiDigit, dib);
    ASSERT_EQ(gdiDigit.GetKind(), SurfaceKindGdi);
    const platform::Image viaGdi = Capture(gdiBack);
    ReleaseDC(nullptr, screen);

    const std::string ddPng = (folder.Path() / "directdraw.png").string();
    const std::string gdiPng = (folder.Path() / "gdi.png").string();
    ASSERT_TRUE(platform::WritePng(viaDirectDraw, ddPng));
    ASSERT_TRUE(platform::WritePng(viaGdi, gdiPng));
    EXPECT_EQ(FileBytes(ddPng), FileBytes(gdiPng));
    EXPECT_EQ(viaDirectDraw.pixels, viaGdi.pixels);

    for (const platform::Image* image : {&viaDirectDraw, &viaGdi}) {
        EXPECT_EQ(image->ColorAt(0, 0), Displayed(kSkin, bits));
        EXPECT_EQ(image->ColorAt(5, 5), Displayed(kFrame, bits));
        EXPECT_EQ(image->ColorAt(94, 49), Displayed(kFrame, bits));
        EXPECT_EQ(image->ColorAt(6, 6), Displayed(kSkin, bits));
        EXPECT_EQ(image->ColorAt(10, 80), Displayed(kLine, bits));
        EXPECT_EQ(image->ColorAt(10, 84), Displayed(kLine, bits));
        EXPECT_EQ(image->ColorAt(10, 85), Displayed(kSkin, bits)); // the end pixel is left out
        EXPECT_EQ(image->ColorAt(112, 17), Displayed(kSegment, bits));
        EXPECT_EQ(image->ColorAt(120, 32), Displayed(kSegment, bits));
        EXPECT_EQ(image->ColorAt(111, 16), RGB(0, 0, 0));
        // The DIB stretched six times: column x of the picture covers 100 + 6x .. 105 + 6x.
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image->ColorAt(100 + 6 * x + 3, 60), Displayed(RGB(0, BYTE(x * 8), BYTE(x * 16)), bits))
                << x;
        int textPixels = 0;
        for (int y = 18; y < 33; ++y)
            for (int x = 12; x < 90; ++x)
                textPixels += image->ColorAt(x, y) == Displayed(kText, bits);
        EXPECT_GT(textPixels, 40);
    }
}

TEST_P(Scene, ALostSurfaceIsRestoredWithoutItsPicture) {
    CDrawSurface back, digit;
    ASSERT_TRUE(back.CreateDirectDraw(dd, kWidth, kHeight));
    DrawScene(back, digit, dib);
    platform::DirectDrawHooks::LoseAllSurfaces();
    const platform::Image after = Capture(back);
    EXPECT_EQ(platform::DirectDrawHooks::RestoreCount(back.GetDirectDrawSurface()), 1);
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7)
            ASSERT_EQ(after.ColorAt(x, y), RGB(0, 0, 0)) << x << "," << y;
    // Drawing goes on as usual on the restored surface.
    const RECT all{0, 0, kWidth, kHeight};
    EXPECT_TRUE(back.FillSolid(&all, kSkin));
    EXPECT_EQ(Capture(back).ColorAt(50, 50), Displayed(kSkin, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(DisplayFormats, Scene, testing::Values(32, 16),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

} // namespace
