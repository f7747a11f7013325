// GDI over pixel buffers: raster operations, format conversions, stretching, lines, fills, clipping, regions
// and DIB transfers.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "CaseNames.h"
#include "platform/framework_gdi.h"
#include "test_canvas.h"

using graphics_test::TestCanvas;

namespace {

using casenames::PrintTo;

// Checks the platform layer's GDI functions with pixel-exact expectations, drawing into TestCanvas
// buffers and reading them back with At and Count. Parameterised raster-operation rows combine
// fixed source, destination and brush colours bit by bit. The other tests cover bitmap depth and
// selection, monochrome conversion, stretching and mirroring, copies and fills near the ends of
// the int range, lines, frames, clip regions, region algebra and DIB transfers. Header builds a
// BITMAPINFO in a byte vector owned by the caller: a 40-byte header followed by four bytes per
// colour-table entry, which the DIB tests fill before drawing.
struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected; // source 0x00F0F0 (BGR), destination 0x0F0FF0, brush 0x3C3C3C
};

class RasterOperation : public testing::TestWithParam<RopCase> {};

// The brush is selected into the destination DC because the pattern operations draw with that DC's
// brush. The copy covers only the 2 by 2 block at (1,1), so (0,0) must keep the destination
// colour.
TEST_P(RasterOperation, CombinesSourceDestinationAndBrushBitwise) {
    TestCanvas source(4, 4, 0x00F0F0), destination(4, 4, 0x0F0FF0);
    HBRUSH brush = CreateSolidBrush(0x3C3C3C);
    HGDIOBJ old = SelectObject(destination.dc(), brush);
    ASSERT_TRUE(BitBlt(destination.dc(), 1, 1, 2, 2, source.dc(), 0, 0, GetParam().rop));
    EXPECT_EQ(destination.At(1, 1), GetParam().expected);
    EXPECT_EQ(destination.At(0, 0), COLORREF(0x0F0FF0));
    SelectObject(destination.dc(), old);
    DeleteObject(brush);
}

// Worked bytes, with the source 00 F0 F0, the destination 0F 0F F0 and the brush 3C 3C 3C. OR
// gives 0F FF F0, AND gives 00 00 F0 and XOR gives 0F FF 00. Brush XOR destination gives 33 33 CC,
// and MERGECOPY, which is source AND brush, gives 00 30 30.
INSTANTIATE_TEST_SUITE_P(
    Rops, RasterOperation,
    testing::Values(RopCase{"SrcCopy", SRCCOPY, 0x00F0F0}, RopCase{"SrcPaint", SRCPAINT, 0x0FFFF0},
                    RopCase{"SrcAnd", SRCAND, 0x0000F0}, RopCase{"SrcInvert", SRCINVERT, 0x0FFF00},
                    RopCase{"NotSrcCopy", NOTSRCCOPY, 0xFF0F0F}, RopCase{"PatCopy", PATCOPY, 0x3C3C3C},
                    RopCase{"PatInvert", PATINVERT, 0x3333CC}, RopCase{"DstInvert", DSTINVERT, 0xF0F00F},
                    RopCase{"Blackness", BLACKNESS, 0x000000}, RopCase{"Whiteness", WHITENESS, 0xFFFFFF},
                    RopCase{"MergeCopy", MERGECOPY, 0x003030}),
    casenames::RowName());

// A new memory DC starts with a 1 by 1 monochrome bitmap, so bitmaps compatible with it are 1 bit
// deep. The canvas DC holds a 32-bit bitmap, so bitmaps compatible with it are 32 bits deep.
TEST(Bitmaps, CompatibleBitmapOfAFreshMemoryDCIsMonochromeButOfAColourDCIsNot) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
    BITMAP info{};
    GetObject(mono, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    TestCanvas colour(4, 4);
    HBITMAP deep = CreateCompatibleBitmap(colour.dc(), 8, 8);
    GetObject(deep, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 8);
    DeleteObject(mono);
    DeleteObject(deep);
    DeleteDC(memory);
}

// While the bitmap is selected into first, selecting it into second returns null and deleting it
// fails. After first's old bitmap is restored, the delete succeeds, and a second delete fails
// because the handle is gone.
TEST(Bitmaps, ABitmapSelectedIntoADCCannotBeDeletedOrSelectedElsewhere) {
    TestCanvas canvas(4, 4);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc(), 4, 4);
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(first, bitmap);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(first, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(first);
    DeleteDC(second);
}

// Colour to monochrome: pixels equal to the source DC's background colour become 1 (white) and all
// others become 0, so only the white pixel 1 reads black. Monochrome to colour: 1 bits take the
// target's background colour and 0 bits take its text colour.
TEST(Bitmaps, MonochromeSourcesTakeTextAndBackgroundColoursAndColourSourcesCompareWithBackground) {
    TestCanvas colour(4, 1, RGB(10, 20, 30));
    SetPixel(colour.dc(), 1, 0, RGB(255, 255, 255));
    HDC monoDC = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(monoDC, mono);
    SetBkColor(colour.dc(), RGB(10, 20, 30));
    BitBlt(monoDC, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(255, 255, 255)); // the background colour gives 1
    EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(0, 0, 0));
    TestCanvas target(4, 1);
    SetTextColor(target.dc(), RGB(1, 2, 3));
    SetBkColor(target.dc(), RGB(4, 5, 6));
    BitBlt(target.dc(), 0, 0, 4, 1, monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), RGB(4, 5, 6));
    EXPECT_EQ(target.At(1, 0), RGB(1, 2, 3));
    SelectObject(monoDC, old);
    DeleteObject(mono);
    DeleteDC(monoDC);
}

// Each source pixel of the 2 by 1 source covers a 2 by 2 block of the 4 by 2 target. A width of -4
// from x 3 covers columns 3 down to 0 in mirrored order, so blue lands at column 0 and red at
// column 3.
TEST(Bitmaps, StretchBltScalesByNearestNeighbourAndMirrorsNegativeSizes) {
    TestCanvas source(2, 1);
    SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(source.dc(), 1, 0, RGB(0, 0, 255));
    TestCanvas target(4, 2);
    StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(target.Count({0, 0, 2, 2}, RGB(255, 0, 0)), 4);
    EXPECT_EQ(target.Count({2, 0, 4, 2}, RGB(0, 0, 255)), 4);
    StretchBlt(target.dc(), 3, 0, -4, 1, source.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.At(3, 0), RGB(255, 0, 0));
}

// Rectangles whose far edge would pass the largest or smallest coordinate lie outside every picture: nothing
// is drawn, and nothing on the way overflows (UndefinedBehaviorSanitizer watches).
TEST(Bitmaps, CopiesReachingBeyondTheCoordinateRangeDrawNothing) {
    // Each case would overflow int if its far edge were computed plainly: kMax - 2 + 25, kMin + 2
    // - 25, or negating kMin. After every case the 4 by 4 target must still hold 16 black pixels.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    TestCanvas source(4, 4, RGB(255, 0, 0));
    TestCanvas target(4, 4);
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
    };
    const Case cases[] = {
        {"destination right of the largest x", kMax - 2, 0, 25, 4, 0, 0, 4, 4},
        {"destination below the largest y", 0, kMax, 4, 4, 0, 0, 4, 4},
        {"destination mirrored left of the smallest x", kMin + 2, 0, -25, 4, 0, 0, 4, 4},
        {"widest mirrored destination", 0, 0, kMin, 4, 0, 0, 4, 4},
        {"source right of the largest x", 0, 0, 4, 4, kMax - 1, 0, 4, 4},
        {"source mirrored above the smallest y", 0, 0, 4, 4, 0, kMin, 4, -4},
    };
    for (const Case& c : cases) {
        StretchBlt(target.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY, c.sourceWidth,
                   c.sourceHeight, SRCCOPY);
        EXPECT_EQ(target.Count({0, 0, 4, 4}, RGB(0, 0, 0)), 16) << c.name;
    }
    // BitBlt and PatBlt starting three pixels short of kMax must likewise leave the canvas
    // untouched.
    BitBlt(target.dc(), kMax - 3, kMax - 3, 8, 8, source.dc(), 0, 0, SRCCOPY);
    PatBlt(target.dc(), kMax - 3, 0, 8, 4, WHITENESS);
    EXPECT_EQ(target.Count({0, 0, 4, 4}, RGB(0, 0, 0)), 16);
}

// Column 0 holds red values 0, 50, 100 and 150. Rows 0 to 2 are copied onto rows 1 to 3, so each
// row must end with the old value of the row above. A copy that read a row after writing it would
// spread 0 down the whole column.
TEST(Bitmaps, OverlappingCopyWithinOneBitmapReadsBeforeWriting) {
    TestCanvas canvas(4, 4);
    for (int y = 0; y < 4; ++y)
        SetPixel(canvas.dc(), 0, y, RGB(y * 50, 0, 0));
    BitBlt(canvas.dc(), 0, 1, 1, 3, canvas.dc(), 0, 0, SRCCOPY);
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ(canvas.At(0, y), RGB((y - 1) * 50, 0, 0)) << y;
}

// A line from (1,1) to (6,1) paints x 1 to 5, which is 5 pixels. The diagonal to (4,7) paints
// (3,6) but not (4,7). LineTo moves the current position to its end point, which MoveToEx then
// reports as x 4.
TEST(Drawing, LinesLeaveOutTheirEndPixel) {
    TestCanvas canvas(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 1, 1, nullptr);
    LineTo(canvas.dc(), 6, 1);
    EXPECT_EQ(canvas.Count({0, 1, 10, 2}, RGB(255, 255, 255)), 5);
    EXPECT_EQ(canvas.At(6, 1), RGB(0, 0, 0));
    MoveToEx(canvas.dc(), 0, 3, nullptr);
    LineTo(canvas.dc(), 4, 7);
    EXPECT_EQ(canvas.At(3, 6), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(4, 7), RGB(0, 0, 0));
    POINT position;
    MoveToEx(canvas.dc(), 0, 0, &position);
    EXPECT_EQ(position.x, 4);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

// The rectangle {2,2,7,5} is 5 wide and 3 high with exclusive right and bottom edges. Its frame is
// 5 + 5 + 2 = 12 pixels, and its fill is 15 pixels. Rectangle(1,1,5,4) covers 4 by 3 = 12 pixels:
// 10 for the white pen outline and 2 for the grey interior.
TEST(Drawing, FillFrameAndRectangleStayInsideTheirRectangle) {
    TestCanvas canvas(10, 10);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const RECT rect{2, 2, 7, 5};
    FrameRect(canvas.dc(), &rect, white);
    EXPECT_EQ(canvas.Count({0, 0, 10, 10}, RGB(255, 255, 255)), 2 * 5 + 2 * 1);
    EXPECT_EQ(canvas.At(7, 2), RGB(0, 0, 0));
    TestCanvas filled(10, 10);
    FillRect(filled.dc(), &rect, white);
    EXPECT_EQ(filled.Count({0, 0, 10, 10}, RGB(255, 255, 255)), 15);
    TestCanvas shape(10, 10);
    SelectObject(shape.dc(), GetStockObject(WHITE_PEN));
    SelectObject(shape.dc(), GetStockObject(GRAY_BRUSH));
    Rectangle(shape.dc(), 1, 1, 5, 4);
    EXPECT_EQ(shape.Count({0, 0, 10, 10}, RGB(255, 255, 255)), 10);
    EXPECT_EQ(shape.Count({0, 0, 10, 10}, RGB(128, 128, 128)), 2);
}

// Rectangles whose edges would pass the 32-bit range, placed from a corner and a size or moved by a DC's
// origin, reach to the end of the range: they never come round at the other end.
TEST(Drawing, RectanglesReachingPastTheIntegerRangeStopAtItsEnd) {
    // Starting at x 3 with width INT_MAX fills columns 3 to 9, which is 7 * 2 = 14 pixels. Width
    // INT_MIN reaches leftwards over columns 0 to 2, which is 3 * 2 = 6 pixels. Rectangles
    // starting beyond the canvas fill nothing.
    struct Case {
        const char* shows;
        int x, y, width, height;
        int filled; // pixels of the 10 by 10 canvas
    } cases[] = {
        {"past the right end", INT_MAX - 5, 0, 100, 2, 0},
        {"past the bottom end", 0, INT_MAX - 1, 2, 10, 0},
        {"past the top end, upwards", 0, -5, 2, INT_MIN, 0},
        {"from inside past the right end", 3, 0, INT_MAX, 2, 7 * 2},
        {"from inside past the left end, leftwards", 3, 0, INT_MIN, 2, 3 * 2},
    };
    for (const Case& c : cases) {
        TestCanvas canvas(10, 10);
        CDC dc;
        dc.Attach(canvas.dc());
        dc.FillSolidRect(c.x, c.y, c.width, c.height, RGB(255, 255, 255));
        dc.Detach();
        EXPECT_EQ(canvas.Count({0, 0, 10, 10}, RGB(255, 255, 255)), c.filled) << c.shows;
    }
    // With origin (3,3), a rectangle reaching INT_MAX covers device columns and rows 3 to 9, which
    // is 7 * 7 pixels. With origin (-3,-3), right and bottom 5 become 2, which is 2 * 2 pixels.
    struct Moved {
        const char* shows;
        POINT origin;
        RECT rect;
        int filled;
    } moved[] = {
        {"to the largest edges", {3, 3}, {0, 0, INT_MAX, INT_MAX}, 7 * 7},
        {"from the smallest edges", {-3, -3}, {INT_MIN, INT_MIN, 5, 5}, 2 * 2},
    };
    for (const Moved& m : moved) {
        TestCanvas canvas(10, 10);
        SetViewportOrgEx(canvas.dc(), m.origin.x, m.origin.y, nullptr);
        FillRect(canvas.dc(), &m.rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(canvas.Count({0, 0, 10, 10}, RGB(255, 255, 255)), m.filled) << m.shows;
    }
    // Growing by 5 on each side stops at INT_MIN and INT_MAX instead of wrapping.
    RECT grown{INT_MIN + 1, 0, INT_MAX - 1, 1};
    InflateRect(&grown, 5, 0);
    EXPECT_EQ(grown.left, INT_MIN);
    EXPECT_EQ(grown.right, INT_MAX);
}

// The clip is the 10 by 10 square minus the ellipse inside it, so the white fill paints only the
// ring. The clip box still reaches right 10. GetPixel outside the clip returns CLR_INVALID, while
// the same pixel reads black once the clip is removed. IntersectClipRect on the now unclipped DC
// leaves only the 2 by 1 rectangle, so 2 pixels turn grey.
TEST(Clipping, RegionsClipEveryDrawingCall) {
    TestCanvas canvas(20, 20);
    HRGN clip = CreateRectRgn(0, 0, 10, 10);
    HRGN hole = CreateEllipticRgn(2, 2, 8, 8);
    EXPECT_EQ(CombineRgn(clip, clip, hole, RGN_DIFF), COMPLEXREGION);
    SelectClipRgn(canvas.dc(), clip);
    const RECT all{0, 0, 20, 20};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(GetPixel(canvas.dc(), 12, 2), CLR_INVALID); // outside the clip
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(12, 2), RGB(0, 0, 0));
    IntersectClipRect(canvas.dc(), 15, 15, 17, 16);
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_EQ(canvas.Count({0, 0, 20, 20}, RGB(128, 128, 128)), 2);
    DeleteObject(clip);
    DeleteObject(hole);
}

// a AND b is the single rectangle {5,5,10,10}. Under XOR, (2,2) lies only in a, (7,7) lies in both
// and so drops out, and (12,12) lies only in b. OR gives the same region in either order.
TEST(Regions, CombineAndTestPoints) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
    RECT box;
    GetRgnBox(result, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    CombineRgn(result, a, b, RGN_XOR);
    EXPECT_TRUE(PtInRegion(result, 2, 2));
    EXPECT_FALSE(PtInRegion(result, 7, 7));
    EXPECT_TRUE(PtInRegion(result, 12, 12));
    CombineRgn(result, a, b, RGN_OR);
    HRGN same = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(same, b, a, RGN_OR);
    EXPECT_TRUE(EqualRgn(result, same));
    for (HRGN r : {a, b, result, same})
        DeleteObject(r);
}

// The zero-filled storage leaves compression as BI_RGB and the image size as 0. The sign of height
// selects bottom-up rows (positive) or top-down rows (negative).
BITMAPINFO* Header(std::vector<std::uint8_t>& storage, int width, int height, int bits, int colours) {
    storage.assign(40 + 4 * std::size_t(colours), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = WORD(bits);
    info->bmiHeader.biClrUsed = DWORD(colours);
    return info;
}

// RGBQUAD is stored blue, green, red, reserved, so entry i is pure red of i * 80. Each 1-pixel
// 8-bit row is padded to 4 bytes, giving 16 bytes for 4 rows. Positive height means the first
// stored row is the bottom one, so the top pixel takes value 3 (red 240) and the bottom pixel
// takes value 0 (black).
TEST(Dibs, StretchDIBitsCountsSourceRowsOfABottomUpDIBFromTheBottom) {
    std::vector<std::uint8_t> storage;
    BITMAPINFO* info = Header(storage, 1, 4, 8, 4);
    auto* table = reinterpret_cast<RGBQUAD*>(storage.data() + 40);
    for (int i = 0; i < 4; ++i)
        table[i] = {0, 0, BYTE(i * 80), 0};
    // Stored rows bottom first: row values 0, 1, 2, 3 from the bottom.
    const std::uint8_t bits[16] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    TestCanvas canvas(1, 4);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 4, 0, 0, 1, 4, bits, info, DIB_RGB_COLORS, SRCCOPY), 4);
    EXPECT_EQ(canvas.At(0, 0), RGB(240, 0, 0));
    EXPECT_EQ(canvas.At(0, 3), RGB(0, 0, 0));
    TestCanvas part(1, 1);
    StretchDIBits(part.dc(), 0, 0, 1, 1, 0, 1, 1, 1, bits, info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(part.At(0, 0), RGB(80, 0, 0)); // source y 1 = second row from the bottom
}

// A 4-bit DIB can index at most 16 colours, so 17 entries are refused. The 8-bit run-length header
// over these bits and a null DC are refused as well. All three calls return 0, and the canvas
// keeps its four (9,9,9) pixels.
TEST(Dibs, HeadersAnnouncingMoreThanTheyHoldDrawNothing) {
    std::vector<std::uint8_t> storage;
    const std::uint8_t bits[64] = {};
    TestCanvas canvas(2, 2, RGB(9, 9, 9));
    BITMAPINFO* info = Header(storage, 2, 2, 4, 17);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    info = Header(storage, 2, 2, 8, 0);
    info->bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 2, 2, 0, 0, 2, 2, bits, Header(storage, 2, 2, 24, 0),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(canvas.Count({0, 0, 2, 2}, RGB(9, 9, 9)), 4);
}

// Height -2 makes the rows top-down. Each 3-pixel 24-bit row takes 9 bytes padded to 12, stored
// blue, green, red. So byte 3 * 1 + 2 is the red of (1,0), and byte 12 + 3 * 2 + 1 is the green of
// (2,1).
TEST(Dibs, GetDIBitsAndSetDIBitsRoundTripTwentyFourBitRows) {
    TestCanvas canvas(3, 2);
    HDC dc = canvas.dc();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(dc, x, y, RGB(x * 40, y * 90, 7));
    std::vector<std::uint8_t> storage;
    BITMAPINFO* info = Header(storage, 3, -2, 24, 0);
    std::vector<std::uint8_t> rows(2 * 12);
    HBITMAP copy = CreateCompatibleBitmap(dc, 3, 2);
    EXPECT_EQ(GetDIBits(dc, canvas.bitmap(), 0, 2, rows.data(), info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[3 * 1 + 2], 40);      // red of (1, 0)
    EXPECT_EQ(rows[12 + 3 * 2 + 1], 90); // green of (2, 1)
    // Writing the rows into a second bitmap and reading it back through its own DC gives (80,90,7)
    // at (2,1), as set at the start.
    EXPECT_EQ(SetDIBits(dc, copy, 0, 2, rows.data(), info, DIB_RGB_COLORS), 2);
    HDC other = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(other, copy);
    EXPECT_EQ(GetPixel(other, 2, 1), RGB(80, 90, 7));
    TestCanvas drawn(3, 2);
    SetDIBitsToDevice(drawn.dc(), 0, 0, 3, 2, 0, 0, 0, 2, rows.data(), info, DIB_RGB_COLORS);
    EXPECT_EQ(drawn.At(1, 1), RGB(40, 90, 7));
    SelectObject(other, old);
    DeleteDC(other);
    DeleteObject(copy);
}

// RGBQUAD {255,128,0} is RGB(0,128,255), so pixel 1 can match palette entry 1 exactly in the
// palettised formats. At 16 bits each channel has 5 bits: green 128 becomes 16, which widens back
// as 16 << 3 | 16 >> 2 = 132. Pixel 0 is never set and must come out black in every format.
TEST(Dibs, DibSectionsOfEveryBitCountConvertOnTheirWayToTheScreenFormat) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        std::vector<std::uint8_t> storage;
        BITMAPINFO* info = Header(storage, 2, 1, bits, bits <= 8 ? 2 : 0);
        if (bits <= 8) {
            auto* table = reinterpret_cast<RGBQUAD*>(storage.data() + 40);
            table[0] = {0, 0, 0, 0};
            table[1] = {255, 128, 0, 0};
        }
        void* pixels = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        ASSERT_NE(section, nullptr) << bits;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        SetPixel(dc, 1, 0, RGB(0, 128, 255));
        TestCanvas target(2, 1, RGB(1, 1, 1));
        BitBlt(target.dc(), 0, 0, 2, 1, dc, 0, 0, SRCCOPY);
        const COLORREF expected = bits == 16 ? RGB(0, 132, 255) : RGB(0, 128, 255);
        EXPECT_EQ(target.At(1, 0), expected) << bits;
        EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0)) << bits;
        DIBSECTION description{};
        // For a DIB section, GetObject fills the full DIBSECTION, whose pixel pointer is the one
        // CreateDIBSection returned.
        EXPECT_EQ(GetObject(section, sizeof(description), &description), int(sizeof(DIBSECTION)));
        EXPECT_EQ(description.dsBm.bmBits, pixels);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(section);
    }
}

// A 24-bit picture onto the 32-bit screen format goes by whole rows; the source rectangle, the destination's
// place and the clip must still hold pixel for pixel.
TEST(Dibs, TwentyFourBitRowsWidenOntoTheScreenFormatInsideTheClip) {
    std::vector<std::uint8_t> storage;
    BITMAPINFO* info = Header(storage, 5, 4, 24, 0);
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    // Every source pixel gets a distinct colour, so any misplaced pixel shows up.
    const auto colourAt = [](int x, int y) { return RGB(10 + 40 * x, 20 + 50 * y, 7 * x + 3 * y); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            SetPixel(dc, x, y, colourAt(x, y));
    TestCanvas target(6, 6, RGB(1, 1, 1));
    IntersectClipRect(target.dc(), 0, 0, 4, 6); // cuts the copy's right column
    // The 3 by 2 copy from source (1,1) would cover x 2 to 4 and y 3 to 4. The clip removes x 4,
    // and each remaining pixel (x,y) takes source (x - 1, y - 2); for example, (2,3) takes (1,1).
    // Each 5-pixel source row holds 15 bytes padded to 16.
    BitBlt(target.dc(), 2, 3, 3, 2, dc, 1, 1, SRCCOPY);
    SelectClipRgn(target.dc(), nullptr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool copied = x >= 2 && x < 4 && y >= 3 && y < 5;
            EXPECT_EQ(target.At(x, y), copied ? colourAt(x - 1, y - 2) : RGB(1, 1, 1)) << x << "," << y;
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

} // namespace
