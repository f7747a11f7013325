// CDIB: the blank picture, BMP files of every layout decoding to their pixels, malformed files with their
// German messages (the old picture kept), files inside larger files, resources and keyed or grey drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "bmp_fixture.h"
#include "drummachine/graphics/CDIB.h"
#include "platform/msgbox.h"
#include "test_canvas.h"

using namespace graphics_test;

namespace {

// Collects every message box CDIB raises and answers IDOK so that none waits for a user; tests
// then check the list for the expected German text.
class DibTest : public testing::Test {
  protected:
    std::vector<platform::MessageBoxRequest> boxes;
    void SetUp() override {
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return IDOK;
        });
    }
    // Removing the handler keeps later tests from pushing into the vector of this destroyed
    // fixture.
    void TearDown() override { platform::SetMessageBoxHandler({}); }

    // Wrap attaches the canvas's HDC to a CDC so that CDIB can draw on it. Unwrap must detach it
    // before the CDC is destroyed, because MFC's CDC deletes a DC still attached to it.
    static std::unique_ptr<CDC> Wrap(const TestCanvas& canvas) {
        auto dc = std::make_unique<CDC>();
        dc->Attach(canvas.dc());
        return dc;
    }
    static void Unwrap(std::unique_ptr<CDC>& dc) { dc->Detach(); }
};

TEST_F(DibTest, ANewDibIsABlack16By16GreyPalettePicture) {
    CDIB dib;
    EXPECT_EQ(dib.GetWidth(), 16);
    EXPECT_EQ(dib.GetHeight(), 16);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, 8);
    const RGBQUAD entry = dib.GetInfo()->bmiColors[128];
    EXPECT_EQ(entry.rgbRed, 128);
    EXPECT_EQ(entry.rgbGreen, 128);
    EXPECT_EQ(entry.rgbBlue, 128);
    EXPECT_EQ(entry.rgbReserved, 0);
    // The bits are 16 rows of 16 one-byte indices, all zero.
    ASSERT_EQ(dib.GetBitsSize(), 256u);
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(dib.GetBits()[i], 0);
    // Dynamic creation by class name must give the same default 16×16 picture.
    CRuntimeClass* made = CRuntimeClass::FromName("CDIB");
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CObject> object(made->CreateObject());
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CDIB)));
    EXPECT_EQ(static_cast<CDIB*>(object.get())->GetWidth(), 16);
}

// The BMP layout to write: bits per pixel, row order and whether to use the OS/2 core header.
struct Layout {
    const char* name;
    int bits;
    bool topDown;
    bool os2;
};

class DibFile : public DibTest, public testing::WithParamInterface<Layout> {};

TEST_P(DibFile, DecodesToTheWrittenPixels) {
    const Layout& layout = GetParam();
    // A width of 11 makes rows that need padding at most depths, e.g. 11 bytes at 8 bits pad to
    // 12, and 33 bytes at 24 bits pad to 36.
    const Picture picture = Pattern(11, 6, layout.bits);
    const std::vector<std::uint8_t> bytes = EncodeBmp(picture, {layout.topDown, layout.os2, 0});
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDIB dib;
    ASSERT_TRUE(dib.Read(file));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dib.GetWidth(), 11);
    EXPECT_EQ(dib.GetHeight(), 6);
    // The canvas is first filled with RGB(1, 2, 3), which Draw has to paint over.
    TestCanvas canvas(11, 6, RGB(1, 2, 3));
    auto dc = Wrap(canvas);
    // Draw answers 6 here, the picture's height.
    EXPECT_EQ(dib.Draw(dc.get(), 0, 0), 6);
    // wrong caps the reports: only the first three mismatching pixels add a failure each.
    int wrong = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x)
            if (canvas.At(x, y) != picture.ColourAt(x, y) && ++wrong < 4)
                ADD_FAILURE() << x << "," << y;
    Unwrap(dc);
}

// Top-down rows are tried for 1, 4, 8 and 24 bits; 16 bits is tried bottom-up only, 32 bits
// top-down only, and OS/2 headers only for 4, 8 and 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibFile,
    testing::Values(Layout{"Mono", 1, false, false}, Layout{"MonoTopDown", 1, true, false},
                    Layout{"Sixteen", 4, false, false}, Layout{"SixteenTopDown", 4, true, false},
                    Layout{"Palette", 8, false, false}, Layout{"PaletteTopDown", 8, true, false},
                    Layout{"TrueColour", 24, false, false}, Layout{"TrueColourTopDown", 24, true, false},
                    Layout{"HighColour", 16, false, false}, Layout{"Xrgb", 32, true, false},
                    Layout{"Os2Sixteen", 4, false, true}, Layout{"Os2Palette", 8, false, true},
                    Layout{"Os2TrueColour", 24, false, true}),
    casenames::RowName());

using casenames::PrintTo;

// One damaged file: the exact message box text expected and a function that builds the bytes.
struct Malformed {
    const char* name;
    const char* message;
    std::vector<std::uint8_t> (*make)();
};

// A 9×5 8-bit Windows BMP for the damages below to patch by offset: the 14-byte file header, the
// 40-byte info header, the palette, then rows of 9 bytes padded to 12.
std::vector<std::uint8_t> Good() {
    return EncodeBmp(Pattern(9, 5, 8));
}
// The same picture with the 12-byte OS/2 core header and three-byte palette entries.
std::vector<std::uint8_t> Os2() {
    return EncodeBmp(Pattern(9, 5, 8), {false, true, 0});
}

class MalformedDibFile : public DibTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedDibFile, ShowsItsMessageAndKeepsTheOldPicture) {
    const std::vector<std::uint8_t> bytes = GetParam().make();
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDIB dib;
    // A 3×2, 24-bit picture is made first, so the checks below can show that a failed Read leaves
    // it in place.
    ASSERT_TRUE(dib.Create(3, 2, 3));
    EXPECT_FALSE(dib.Read(file));
    // Exactly one box, with only an OK button.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().message);
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biBitCount, 24);
}

// The offsets follow the BMP layout: 2 file size, 10 pixel offset, 14 header size, 18 width, 22
// height, 28 bits per pixel, 30 compression, 46 colours used.
INSTANTIATE_TEST_SUITE_P(
    Damages, MalformedDibFile,
    testing::Values(Malformed{"ShortFileHeader",
                              "Fehler beim Lesen des Dateivorspannes der Hintergrund-Bitmap-Datei!",
                              [] { return std::vector<std::uint8_t>(10, 'B'); }},
                    Malformed{"NotBM", "Keine Bitmap-Datei",
                              [] {
                                  auto b = Good();
                                  // This overwrites the second byte of the "BM" signature.
                                  b[1] = 'A';
                                  return b;
                              }},
                    Malformed{"ShortInfoHeader", "Fehler beim Lesen des BITMAPINFOHEADER",
                              [] {
                                  auto b = Good();
                                  // The file header survives, but only 26 of the 40 info header
                                  // bytes remain.
                                  b.resize(40);
                                  return b;
                              }},
                    Malformed{"HeaderOfSixteenBytes", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  // A header size that is neither 12 nor 40.
                                  Put32(b, 14, 16);
                                  return b;
                              }},
                    Malformed{"VersionFiveHeader", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  // A header size of 124, which the reader does not accept.
                                  Put32(b, 14, 124);
                                  return b;
                              }},
                    Malformed{"RunLengthCompressed", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  // Compressed rows are refused.
                                  Put32(b, 30, BI_RLE8);
                                  return b;
                              }},
                    Malformed{"NegativeWidth", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  Put32(b, 18, std::uint32_t(-9));
                                  return b;
                              }},
                    Malformed{"SevenBitsPerPixel", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  // 7 is not one of the accepted depths 1, 4, 8, 16, 24 and 32.
                                  Put16(b, 28, 7);
                                  return b;
                              }},
                    Malformed{"ColourCountAbove256", "Fehler beim Lesen der Farbtabelle!",
                              [] {
                                  auto b = Good();
                                  // A count above 256 cannot fit a palette.
                                  Put32(b, 46, 300);
                                  return b;
                              }},
                    Malformed{"ColourCountAboveWhatTheBitsIndex", "Fehler beim Lesen der Farbtabelle!",
                              [] {
                                  auto b = EncodeBmp(Pattern(9, 5, 1));
                                  // A 1-bit picture indexes only two colours, so a count of 3 is
                                  // refused.
                                  Put32(b, 46, 3);
                                  return b;
                              }},
                    Malformed{"ShortColourTable", "Fehler beim Lesen der Farbtabelle!",
                              [] {
                                  auto b = Good();
                                  // The headers end at byte 54; the 256-entry palette alone needs
                                  // 1024 more bytes, but only 100 follow.
                                  b.resize(54 + 100);
                                  return b;
                              }},
                    Malformed{"ShortOs2Triples", "Fehler beim Lesen der RGBTRIPLE!",
                              [] {
                                  auto b = Os2();
                                  // The OS/2 headers end at byte 26 (14 + 12); 256 triples need
                                  // 768 bytes, but only 100 follow.
                                  b.resize(26 + 100);
                                  return b;
                              }},
                    Malformed{"ShortPixels", "Fehler beim Lesen der Bildbit's",
                              [] {
                                  auto b = Good();
                                  // The file ends one byte short of the 60 pixel bytes.
                                  b.pop_back();
                                  return b;
                              }},
                    Malformed{"PixelOffsetPastTheEnd", "Fehler beim Lesen der Bildbit's",
                              [] {
                                  auto b = Good();
                                  // The pixel offset lies far past the end of the file, so reading
                                  // the pixels fails.
                                  Put32(b, 10, 0xFFFFFFF0);
                                  return b;
                              }},
                    Malformed{"HugeHeightSmallFile", "Fehler beim Lesen der Bildbit's",
                              [] {
                                  auto b = Good();
                                  // This asks for 65535 rows of 12 bytes, far more than the file
                                  // holds.
                                  Put32(b, 22, 65535);
                                  return b;
                              }},
                    Malformed{"HeightBeyondTheSupportedRange", "Datei hat kein Windows oder PM DIB-Format",
                              [] {
                                  auto b = Good();
                                  // Read as a signed height, this is the most negative value; it
                                  // is refused as a format error before any pixel read.
                                  Put32(b, 22, 0x80000000u);
                                  return b;
                              }}),
    casenames::RowName());

TEST_F(DibTest, SizeFieldOfTheFileHeaderIsNotTrustedForThePixels) {
    // bfSize 0 and bfSize smaller than the offset used to give a negative or tiny pixel block.
    for (std::uint32_t size : {0u, 20u, 0xFFFFFFFFu}) {
        // Whatever bfSize says, the pixel block is 12 bytes per row (9 rounded up to a multiple of
        // 4) times 5 rows, which is 60 bytes.
        auto bytes = Good();
        Put32(bytes, 2, size);
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CDIB dib;
        EXPECT_TRUE(dib.Read(file)) << size;
        EXPECT_EQ(dib.GetBitsSize(), 12u * 5u);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DibTest, AFileInsideALargerFileFindsItsPixelsFromItsOwnStart) {
    const Picture picture = Pattern(5, 3, 24);
    const std::vector<std::uint8_t> bmp = EncodeBmp(picture);
    // There are 37 filler bytes before the BMP and 11 after it. Reading starts at 37, so the pixel
    // offset in the file header counts from there, not from the start of the buffer.
    std::vector<std::uint8_t> bytes(37 + bmp.size() + 11, 0xAA);
    std::copy(bmp.begin(), bmp.end(), bytes.begin() + 37);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    file.Seek(37, CFile::begin);
    CDIB dib;
    ASSERT_TRUE(dib.Read(file));
    TestCanvas canvas(5, 3);
    auto dc = Wrap(canvas);
    dib.Draw(dc.get(), 0, 0);
    // (4, 2) is the bottom-right pixel, which comes first in a bottom-up file; (0, 0) comes last.
    EXPECT_EQ(canvas.At(4, 2), picture.ColourAt(4, 2));
    EXPECT_EQ(canvas.At(0, 0), picture.ColourAt(0, 0));
    Unwrap(dc);
}

TEST_F(DibTest, AnOs2PaletteWidensToFourByteEntries) {
    const Picture picture = Pattern(4, 4, 8);
    const std::vector<std::uint8_t> bytes = EncodeBmp(picture, {false, true, 0});
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDIB dib;
    ASSERT_TRUE(dib.Read(file));
    const BITMAPINFO* info = dib.GetInfo();
    // After reading, the header is widened to the 40-byte Windows form, and each three-byte entry
    // gains a zero reserved byte.
    EXPECT_EQ(info->bmiHeader.biSize, 40u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(info->bmiColors[i].rgbBlue, picture.palette[std::size_t(i)].rgbBlue);
        EXPECT_EQ(info->bmiColors[i].rgbRed, picture.palette[std::size_t(i)].rgbRed);
        EXPECT_EQ(info->bmiColors[i].rgbReserved, 0);
    }
}

TEST_F(DibTest, BitmapResourceCopiesHeaderColoursAndRows) {
    const Picture picture = Pattern(53, 12, 4);
    const std::vector<std::uint8_t> file = EncodeBmp(picture);
    // The resource is the file without its 14-byte file header: info header, palette and rows.
    const std::vector<std::uint8_t> packed(file.begin() + 14, file.end());
    HMODULE module = reinterpret_cast<HMODULE>(0x3400);
    const platform::ResourceEntry table[] = {{2u, 340u, packed.data(), packed.size()}};
    platform::RegisterModuleResources(module, table, 1);
    AfxSetResourceHandle(module);
    CDIB dib;
    ASSERT_TRUE(dib.LoadBitmapResource(MAKEINTRESOURCEA(340)));
    EXPECT_EQ(dib.GetWidth(), 53);
    EXPECT_EQ(dib.GetHeight(), 12);
    // A row of 53 four-bit pixels takes 26.5 bytes, rounds up to 27 and pads to 28; 12 rows make
    // 336 bytes.
    EXPECT_EQ(dib.GetBitsSize(), 12u * 28u);
    EXPECT_EQ(dib.GetInfo()->bmiColors[15].rgbRed, picture.palette[15].rgbRed);
    // A missing resource answers false without a message box and keeps the picture already loaded.
    EXPECT_FALSE(dib.LoadBitmapResource(MAKEINTRESOURCEA(341)));
    EXPECT_EQ(dib.GetWidth(), 53);
    EXPECT_TRUE(boxes.empty());
    TestCanvas canvas(106, 24);
    auto dc = Wrap(canvas);
    // The picture is drawn at twice its size, so canvas (105, 23) comes from the picture's last
    // pixel, (52, 11).
    EXPECT_EQ(dib.DrawStretched(dc.get(), 0, 0, 106, 24, 0, 0, 53, 12), 12);
    EXPECT_EQ(canvas.At(105, 23), picture.ColourAt(52, 11));
    Unwrap(dc);
    // The resource handle and the registered table are global, so both are reset for the tests
    // that follow.
    AfxSetResourceHandle(nullptr);
    platform::UnregisterModuleResources(module);
}

TEST_F(DibTest, KeyedDrawingLeavesMagentaOutAndGreyDrawingAveragesTheChannels) {
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.bits = 24;
    // The values run top row first: magenta, 0x102030, green; then blue, magenta, grey.
    picture.values = {0xFF00FF, 0x102030, 0x00FF00, 0x0000FF, 0xFF00FF, 0x808080};
    const std::vector<std::uint8_t> bytes = EncodeBmp(picture);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDIB dib;
    ASSERT_TRUE(dib.Read(file));
    TestCanvas canvas(10, 10, RGB(7, 7, 7));
    auto dc = Wrap(canvas);
    // Drawn at (2, 3), picture pixel (x, y) lands at canvas (2 + x, 3 + y); the two magenta
    // pixels, (0, 0) and (1, 1), leave the canvas's grey showing.
    dib.DrawKeyed(dc.get(), 2, 3);
    EXPECT_EQ(canvas.At(2, 3), RGB(7, 7, 7));          // magenta: what lay under shows
    EXPECT_EQ(canvas.At(3, 3), RGB(0x10, 0x20, 0x30)); // the top row at y
    EXPECT_EQ(canvas.At(2, 4), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(3, 4), RGB(7, 7, 7));
    dib.DrawGrey(dc.get(), 5, 5);
    // Grey is the plain average of the three channels: (0x10 + 0x20 + 0x30) / 3 = 96 / 3 = 32.
    const BYTE grey = BYTE((0x10 + 0x20 + 0x30) / 3);
    EXPECT_EQ(canvas.At(6, 5), RGB(grey, grey, grey));
    // DrawGrey does not skip magenta: (255 + 0 + 255) / 3 = 170.
    EXPECT_EQ(canvas.At(5, 5), RGB(170, 170, 170));
    Unwrap(dc);
}

TEST_F(DibTest, DrawingWithoutADCDrawsNothing) {
    CDIB dib;
    // Draw answers 0 for a null DC; the grey and keyed calls only have to return.
    EXPECT_EQ(dib.Draw(nullptr, 0, 0), 0);
    dib.DrawGrey(nullptr, 0, 0);
    dib.DrawKeyed(nullptr, 0, 0);
}

} // namespace
