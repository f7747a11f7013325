// Module resource tables and bitmap loading: BMP files of every bit count and orientation, malformed files,
// bitmap, string and WAVE resources.
#include <gtest/gtest.h>

#include <cstring>

#include "CaseNames.h"
#include "bmp_fixture.h"
#include "platform/resource.h"
#include "test_canvas.h"

using namespace graphics_test;

namespace {

using casenames::PrintTo;

// One BMP file shape: bits is the bit count written and expected back, topDown and os2 go to
// EncodeBmp as its row order and header form, and name labels the case.
struct Layout {
    const char* name;
    int bits;
    bool topDown;
    bool os2;
};

class BmpFile : public testing::TestWithParam<Layout> {};

// Every pixel of a loaded bitmap against the picture it was written from.
void ExpectPixels(HBITMAP bitmap, const Picture& picture) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Selecting the bitmap into a memory DC is what lets GetPixel read it; the previous object is
    // put back before the DC is deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    int wrong = 0;
    // Every mismatch is counted, but only the first four get their own failure line, so a wholly
    // wrong bitmap reports four coordinates and then the total.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (GetPixel(dc, x, y) != picture.ColourAt(x, y) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_P(BmpFile, LoadsWithTheWrittenPixelsAsDibSectionAndAsDeviceBitmap) {
    const Layout& layout = GetParam();
    // A width of 13 means every row needs padding: at 1 bit a row is 2 bytes padded to 4, and at
    // 24 bits it is 39 bytes padded to 40.
    const Picture picture = Pattern(13, 7, layout.bits);
    TempFolder folder;
    const std::string path = folder.Write("picture.bmp", EncodeBmp(picture, {layout.topDown, layout.os2, 0}));
    // With LR_CREATEDIBSECTION the bitmap keeps the file's bit count and exposes its bits through
    // bmBits, as the checks below expect.
    auto section = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(section, nullptr);
    BITMAP info{};
    GetObject(section, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 13);
    EXPECT_EQ(info.bmHeight, 7);
    EXPECT_EQ(info.bmBitsPixel, layout.bits);
    EXPECT_NE(info.bmBits, nullptr);
    ExpectPixels(section, picture);
    // Without the DIB section flag the same file must become a device bitmap of 32 bits, whatever
    // the file held, yet with the same colours.
    auto device =
        static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(device, nullptr);
    GetObject(device, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    ExpectPixels(device, picture);
    DeleteObject(section);
    DeleteObject(device);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpFile,
    testing::Values(Layout{"Mono", 1, false, false}, Layout{"MonoTopDown", 1, true, false},
                    Layout{"Sixteen", 4, false, false}, Layout{"SixteenTopDown", 4, true, false},
                    Layout{"Palette", 8, false, false}, Layout{"PaletteTopDown", 8, true, false},
                    Layout{"HighColour", 16, false, false}, Layout{"TrueColour", 24, false, false},
                    Layout{"TrueColourTopDown", 24, true, false}, Layout{"Xrgb", 32, false, false},
                    Layout{"Os2Mono", 1, false, true}, Layout{"Os2Palette", 8, false, true},
                    Layout{"Os2TrueColour", 24, false, true}),
    casenames::RowName());

struct Damage {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>& bytes);
};

class MalformedBmpFile : public testing::TestWithParam<Damage> {};

// Each Damage row spoils a valid 9 x 5, 8-bit file in one place, and every such file must load as
// null rather than as a partial bitmap.
TEST_P(MalformedBmpFile, LoadsAsNothing) {
    std::vector<std::uint8_t> bytes = EncodeBmp(Pattern(9, 5, 8));
    GetParam().apply(bytes);
    TempFolder folder;
    const std::string path = folder.Write("broken.bmp", bytes);
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
              nullptr);
}

// The offsets are fixed fields of the 14-byte file header and the header after it, matching each
// row's name: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit count, 30 compression,
// 46 colour count; 300 colours exceed the 256 an 8-bit index can reach.
INSTANTIATE_TEST_SUITE_P(
    Damages, MalformedBmpFile,
    testing::Values(Damage{"NotBM", [](auto& b) { b[0] = 'X'; }},
                    Damage{"RowsCutShort", [](auto& b) { b.resize(b.size() - 1); }},
                    Damage{"OnlyFileHeader", [](auto& b) { b.resize(14); }},
                    Damage{"PixelOffsetPastTheEnd",
                           [](auto& b) { Put32(b, 10, std::uint32_t(b.size() + 1)); }},
                    Damage{"MoreColoursThanBitsIndex", [](auto& b) { Put32(b, 46, 300); }},
                    Damage{"UnknownHeaderSize", [](auto& b) { Put32(b, 14, 16); }},
                    Damage{"RunLengthCompressed", [](auto& b) { Put32(b, 30, BI_RLE8); }},
                    Damage{"ZeroWidth", [](auto& b) { Put32(b, 18, 0); }},
                    Damage{"HugeHeight", [](auto& b) { Put32(b, 22, 0x7FFFFFFF); }},
                    Damage{"OddBitCount", [](auto& b) { Put16(b, 28, 7); }}),
    casenames::RowName());

TEST(BmpFile, MissingFileAndResourceNameLoadNothing) {
    EXPECT_EQ(LoadImageA(nullptr, "/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    // An integer resource name together with LR_LOADFROMFILE must also give null.
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(5), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(BmpFile, AskedForAnotherSizeItIsStretched) {
    const Picture picture = Pattern(4, 2, 24);
    TempFolder folder;
    const std::string path = folder.Write("small.bmp", EncodeBmp(picture));
    auto bitmap =
        static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 8, 4, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 7, 3), picture.ColourAt(3, 1));
    EXPECT_EQ(GetPixel(dc, 2, 1), picture.ColourAt(1, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Registers one four-entry table under a fixed handle before each test and removes it after, so
// every test starts from the same entries.
class Resources : public testing::Test {
  protected:
    // Lookups succeed only under this handle; 0x6000 is used below as a handle with no table.
    static HMODULE Module() { return reinterpret_cast<HMODULE>(0x5000); }
    std::vector<std::uint8_t> dib;
    static constexpr char kWave[] = "RIFF....WAVE";
    static constexpr char kString[] = "Tamboro";
    void SetUp() override {
        const std::vector<std::uint8_t> file = EncodeBmp(picture);
        // A bitmap resource holds the DIB without the 14-byte file header, so the encoded file is
        // copied from byte 14 on.
        dib.assign(file.begin() + 14, file.end());
        // Types 2 and 6 are the numeric bitmap and string types; both WAVE rows point at the same
        // data, and the named one takes only its first four bytes.
        const platform::ResourceEntry table[] = {
            {2u, 340u, dib.data(), dib.size()},
            {"WAVE", 1010u, kWave, sizeof(kWave) - 1},
            {6u, 59144u, kString, sizeof(kString) - 1},
            {"WAVE", "CLICK", kWave, 4},
        };
        platform::RegisterModuleResources(Module(), table, 4);
    }
    void TearDown() override { platform::UnregisterModuleResources(Module()); }
    // Initialised at construction, so it is ready when SetUp encodes it; 53 pixels at 4 bits fill
    // 27 bytes per row, padded to 28.
    Picture picture = Pattern(53, 12, 4);
};

TEST_F(Resources, BitmapResourcesLoadAsDeviceBitmapsOrDibSections) {
    // LoadBitmapA must give the device form, while LoadImageA with LR_CREATEDIBSECTION keeps the
    // resource's 4 bits.
    HBITMAP bitmap = LoadBitmapA(Module(), MAKEINTRESOURCEA(340));
    ASSERT_NE(bitmap, nullptr);
    ExpectPixels(bitmap, picture);
    auto section = static_cast<HBITMAP>(
        LoadImageA(Module(), MAKEINTRESOURCEA(340), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(section, nullptr);
    BITMAP info{};
    GetObject(section, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 4);
    ExpectPixels(section, picture);
    EXPECT_EQ(LoadBitmapA(Module(), MAKEINTRESOURCEA(341)), nullptr);
    DeleteObject(bitmap);
    DeleteObject(section);
}

TEST_F(Resources, WaveDataIsFoundByNumberOrNameAndTypeName) {
    HRSRC wave = FindResourceA(Module(), MAKEINTRESOURCEA(1010), "WAVE");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(SizeofResource(Module(), wave), sizeof(kWave) - 1);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(Module(), wave)), "RIFF", 4), 0);
    // The string "#1010" names the same number, and type names match regardless of case, as
    // "click" against "CLICK" does next.
    EXPECT_EQ(FindResourceA(Module(), "#1010", "wave"), wave);
    EXPECT_NE(FindResourceA(Module(), "click", "WAVE"), nullptr);
    EXPECT_EQ(FindResourceA(Module(), MAKEINTRESOURCEA(1010), RT_BITMAP), nullptr);
    // A null module must still find the entry; a wrong type or an unregistered handle must miss.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1010), "WAVE"), wave);
    EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(0x6000), MAKEINTRESOURCEA(1010), "WAVE"), nullptr);
}

TEST_F(Resources, StringsAreCutToTheBuffer) {
    char buffer[5];
    // A five-byte buffer takes four characters and the terminator; the return counts the
    // characters copied without it, 7 when the whole string fits.
    EXPECT_EQ(LoadStringA(Module(), 59144, buffer, sizeof(buffer)), 4);
    EXPECT_STREQ(buffer, "Tamb");
    char whole[32];
    EXPECT_EQ(LoadStringA(Module(), 59144, whole, sizeof(whole)), 7);
    // An absent string id returns 0 and still leaves an empty string in the buffer.
    EXPECT_EQ(LoadStringA(Module(), 1, whole, sizeof(whole)), 0);
    EXPECT_STREQ(whole, "");
}

TEST_F(Resources, UnregisteredTablesAreGone) {
    // TearDown unregisters the same handle again afterwards, so a second removal must be harmless.
    platform::UnregisterModuleResources(Module());
    EXPECT_EQ(FindResourceA(Module(), MAKEINTRESOURCEA(1010), "WAVE"), nullptr);
}

TEST(ModuleResourceTable, RegistersTheTableOfTheModuleHoldingTheAnchor) {
    static const char data[] = "x";
    static const platform::ResourceEntry table[] = {{"DATA", 1u, data, 1}};
    HMODULE module = nullptr;
    {
        // The registration lasts for the object's lifetime: Module reports the module found from
        // the anchor address, and leaving the block must remove the table.
        platform::ModuleResourceTable registration(&table, table, 1);
        module = registration.Module();
        ASSERT_NE(module, nullptr);
        EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), "DATA"), nullptr);
    }
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(1), "DATA"), nullptr);
}

} // namespace
