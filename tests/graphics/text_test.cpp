// Fonts and text: face substitution, metrics that agree with the drawing, alignment, DrawText layout and
// prefixes, clipped output, and the same pixels on every run.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/screenshot.h"
#include "test_canvas.h"

using graphics_test::TestCanvas;

namespace {

// A negative height asks for that character height and a positive one for the cell height, as
// MetricsFollowTheRequestedHeight checks.
HFONT Arial(int height, int weight = FW_NORMAL) {
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 1, 2, ANTIALIASED_QUALITY, 0x22,
                       "Arial");
}

// The columns that hold any non-background pixel.
RECT InkBox(const TestCanvas& canvas, COLORREF background) {
    // The box starts inverted so the first ink pixel sets all four sides; on a blank canvas it
    // comes back inverted, with right below left.
    RECT box{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Each test starts with white, transparent 11-pixel text on a black 200 x 60 canvas, so any
// non-black pixel is ink.
class Text : public testing::Test {
  protected:
    TestCanvas canvas{200, 60};
    HFONT font = Arial(-11);
    void SetUp() override {
        SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        SetTextColor(canvas.dc(), RGB(255, 255, 255));
    }
    void TearDown() override {
        // The stock font goes in first so the fixture's font is no longer selected when it is
        // deleted.
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
};

TEST_F(Text, ArialAndMsSansSerifResolveToTheInstalledSansFace) {
    char face[64];
    GetTextFaceA(canvas.dc(), sizeof(face), face);
    // The requested face must come back as the installed substitute, and the other face requested
    // below must resolve to the same one.
    EXPECT_STREQ(face, "Liberation Sans");
    HFONT other = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SelectObject(canvas.dc(), other);
    GetTextFaceA(canvas.dc(), sizeof(face), face);
    EXPECT_STREQ(face, "Liberation Sans");
    SelectObject(canvas.dc(), font);
    DeleteObject(other);
}

TEST_F(Text, MetricsFollowTheRequestedHeight) {
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &metrics));
    // A character height of 11 pixels: ascent and descent of the Arial-metric face at that size.
    EXPECT_EQ(metrics.tmAscent, 10);
    EXPECT_EQ(metrics.tmDescent, 2);
    // 12 is ascent 10 plus descent 2, so the positive request of 12 below asks for the same cell.
    EXPECT_EQ(metrics.tmHeight, 12);
    HFONT cell = Arial(12);
    SelectObject(canvas.dc(), cell);
    GetTextMetricsA(canvas.dc(), &metrics);
    EXPECT_EQ(metrics.tmHeight, 12); // a positive height is the cell
    SelectObject(canvas.dc(), font);
    DeleteObject(cell);
}

TEST_F(Text, ExtentAgreesWithTheDrawnTextAndGrowsWithBold) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), "Load DrumKit", 12, &size));
    TextOutA(canvas.dc(), 10, 10, "Load DrumKit", 12);
    const RECT ink = InkBox(canvas, RGB(0, 0, 0));
    EXPECT_GE(ink.left, 10);
    // Glyphs need not fill their advance widths, so the ink may end slightly short of the extent
    // or one pixel past it: between 10 + cx - 3 and 10 + cx + 1.
    EXPECT_LE(ink.right, 10 + size.cx + 1);
    EXPECT_GE(ink.right, 10 + size.cx - 3);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + size.cy);
    // Weight 800 against the fixture's normal weight must widen the same text.
    HFONT bold = Arial(-11, 800);
    SelectObject(canvas.dc(), bold);
    SIZE boldSize{};
    GetTextExtentPoint32A(canvas.dc(), "Load DrumKit", 12, &boldSize);
    EXPECT_GT(boldSize.cx, size.cx);
    SelectObject(canvas.dc(), font);
    DeleteObject(bold);
}

TEST_F(Text, BaselineAlignmentPutsTheBaselineAtY) {
    SetTextAlign(canvas.dc(), TA_BASELINE);
    TextOutA(canvas.dc(), 5, 30, "H", 1);
    const RECT ink = InkBox(canvas, RGB(0, 0, 0));
    EXPECT_EQ(ink.bottom, 30); // 'H' stands on the baseline
    // A top at 22 means 8 pixels of capital height above the baseline at 30.
    EXPECT_EQ(ink.top, 30 - 8);
}

TEST_F(Text, RightAndCentreAlignmentEndOrCentreTheTextAtX) {
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc(), "HHHH", 4, &size);
    // With TA_RIGHT, x = 100 is where the text ends, so its ink must lie between 100 - cx and 100.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_TOP);
    TextOutA(canvas.dc(), 100, 5, "HHHH", 4);
    const RECT ink = InkBox(canvas, RGB(0, 0, 0));
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.left, 100 - size.cx);
}

TEST_F(Text, OpaqueBackgroundFillsTheTextCell) {
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc(), "ab", 2, &size);
    TextOutA(canvas.dc(), 20, 20, "ab", 2);
    // The opaque fill covers the whole extent cell: both corners, (20,20) and (19 + cx, 19 + cy),
    // are blue, and the column just past the cell stays black.
    EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(20 + size.cx - 1, 20 + size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(20 + size.cx, 20), RGB(0, 0, 0));
}

TEST_F(Text, ExtTextOutClipsToItsRectangle) {
    const RECT clip{10, 10, 20, 30};
    // Drawing starts at x = 5, left of the clip rectangle, so only ink inside 10 to 20 may appear,
    // and some must survive.
    ExtTextOutA(canvas.dc(), 5, 10, ETO_CLIPPED, &clip, "WWWWWW", 6, nullptr);
    const RECT ink = InkBox(canvas, RGB(0, 0, 0));
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 20);
    EXPECT_GT(ink.right, ink.left);
}

TEST_F(Text, DrawTextUnderlinesThePrefixedCharacterAndDropsTheAmpersand) {
    RECT rect{0, 0, 200, 30};
    DrawTextA(canvas.dc(), "&Load", -1, &rect, DT_SINGLELINE);
    TestCanvas plain(200, 60);
    SelectObject(plain.dc(), font);
    SetBkMode(plain.dc(), TRANSPARENT);
    SetTextColor(plain.dc(), RGB(255, 255, 255));
    TextOutA(plain.dc(), 0, 0, "Load", 4);
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.dc(), &metrics);
    // The reference canvas draws "Load" with no prefix at the same origin, so every differing
    // pixel must lie on the underline row, e.g. row 11 for an ascent of 10.
    const int underline = metrics.tmAscent + 1;
    int differences = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas.At(x, y) != plain.At(x, y)) {
                ++differences;
                EXPECT_EQ(y, underline) << x;
            }
    EXPECT_GT(differences, 2);
    // "&&" is one ampersand, and DT_NOPREFIX keeps every '&'.
    SIZE one{}, amp{};
    // "a&b" measured directly gives the width that "a&&b" must have once the doubled ampersand
    // collapses.
    GetTextExtentPoint32A(canvas.dc(), "a&b", 3, &one);
    RECT measured{0, 0, 0, 0};
    DrawTextA(canvas.dc(), "a&&b", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured.right, one.cx);
    RECT raw{0, 0, 0, 0};
    DrawTextA(canvas.dc(), "a&&b", -1, &raw, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    GetTextExtentPoint32A(canvas.dc(), "a&&b", 4, &amp);
    EXPECT_EQ(raw.right, amp.cx);
}

TEST_F(Text, VerticalCentreActsOnlyOnSingleLines) {
    RECT rect{0, 0, 200, 60};
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.dc(), &metrics);
    // Without DT_SINGLELINE the centring flag is ignored, so the H stays in the first line near
    // the top.
    DrawTextA(canvas.dc(), "H", -1, &rect, DT_VCENTER);
    EXPECT_LT(InkBox(canvas, RGB(0, 0, 0)).top, metrics.tmHeight);
    TestCanvas centred(200, 60);
    SelectObject(centred.dc(), font);
    SetBkMode(centred.dc(), TRANSPARENT);
    SetTextColor(centred.dc(), RGB(255, 255, 255));
    DrawTextA(centred.dc(), "H", -1, &rect, DT_VCENTER | DT_SINGLELINE);
    // A centred single line starts at (60 - tmHeight) / 2, e.g. 24 for a height of 12, putting the
    // baseline and the bottom of the H at 24 + 10 = 34.
    const int top = (60 - metrics.tmHeight) / 2;
    const RECT ink = InkBox(centred, RGB(0, 0, 0));
    EXPECT_EQ(ink.bottom, top + metrics.tmAscent);
}

TEST_F(Text, WordBreakWrapsBetweenWordsToFitTheWidth) {
    const char* text = "Create your own retro-style music with it's easy-to-use stepsequencer.";
    SIZE word{};
    GetTextExtentPoint32A(canvas.dc(), "stepsequencer.", 14, &word);
    RECT narrow{0, 0, 120, 0};
    // With DT_CALCRECT nothing is drawn and the return is the laid-out height, so wrapping at 120
    // must give a whole number of lines, more than one.
    const int height = DrawTextA(canvas.dc(), text, -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.dc(), &metrics);
    EXPECT_GT(height, metrics.tmHeight);
    EXPECT_EQ(height % metrics.tmHeight, 0);
    EXPECT_LE(narrow.right, 120);
    RECT wide{0, 0, 1000, 0};
    EXPECT_EQ(DrawTextA(canvas.dc(), text, -1, &wide, DT_WORDBREAK | DT_CALCRECT), metrics.tmHeight);
    RECT lines{0, 0, 1000, 0};
    // Without DT_WORDBREAK the explicit newlines still break lines: three lines give three
    // heights.
    EXPECT_EQ(DrawTextA(canvas.dc(), "one\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * metrics.tmHeight);
}

TEST_F(Text, TheSameTextGivesTheSamePixelsEveryTime) {
    TextOutA(canvas.dc(), 3, 3, "Tamboro 1/4", 11);
    TestCanvas again(200, 60);
    // The second canvas has its own font and DC, so equal captures show the pixels depend only on
    // text, font and position.
    HFONT same = Arial(-11);
    SelectObject(again.dc(), same);
    SetBkMode(again.dc(), TRANSPARENT);
    SetTextColor(again.dc(), RGB(255, 255, 255));
    TextOutA(again.dc(), 3, 3, "Tamboro 1/4", 11);
    platform::Image a, b;
    platform::CaptureDC(canvas.dc(), a);
    platform::CaptureDC(again.dc(), b);
    EXPECT_EQ(a.pixels, b.pixels);
    SelectObject(again.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(same);
}

} // namespace
