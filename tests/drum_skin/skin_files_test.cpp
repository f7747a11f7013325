// The three skin files as the editor reads them: the layout file through the profile reader, the pictures
// through LoadImageA; and the two pictures against each other and against the images copied onto them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScratchFolder.h"
#include "content/ResourceImages.h"
#include "content/SkinFiles.h"
#include "content/SkinLayout.h"
#include "content/SkinPainter.h"
#include "content/SkinPalette.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/resource.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

// All tests in the suite share one scratch folder, and the skin files are written into it once
// before the first test runs.
class SkinFilesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new testsupport::ScratchFolder("drum_skin");
        ASSERT_EQ(WriteSkinFiles(folder_->Path().string()), std::nullopt);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // This is valid only between SetUpTestSuite and TearDownTestSuite, while folder_ points at the
    // scratch folder.
    static std::string PathOf(const char* file) { return (*folder_ / file).string(); }

    static testsupport::ScratchFolder* folder_;
};
testsupport::ScratchFolder* SkinFilesTest::folder_ = nullptr;

// The rectangle the editor's reader makes of one value: pieces between commas, empty ones skipped.
Box ReadRect(const std::string& file, const char* section, const char* key) {
    // A missing key or an empty value makes the profile reader copy nothing and return 0, which
    // yields the {0, 0, 10, 10} default that LayoutFileReadsBackToTheTable expects for absent
    // keys.
    char text[128] = {};
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, file.c_str()) == 0)
        return {0, 0, 10, 10};
    int values[4] = {};
    int count = 0;
    // Each piece is parsed with atoi, and the pointer then skips to the next comma, so
    // "5,,7,20,30" gives 5, 7, 20, 30. Fewer than four pieces leave zeros, and pieces after the
    // fourth are ignored.
    for (const char* p = text; *p != '\0' && count < 4;) {
        if (*p == ',') {
            ++p;
            continue;
        }
        values[count++] = std::atoi(p);
        while (*p != '\0' && *p != ',')
            ++p;
    }
    return {values[0], values[1], values[2], values[3]};
}

TEST_F(SkinFilesTest, LayoutFileReadsBackToTheTable) {
    const std::string file = PathOf(kSkinLayoutFile);
    for (const SkinElement& e : SkinElements()) {
        EXPECT_EQ(ReadRect(file, e.section, "bbox"), e.bbox) << e.section;
        for (const char* key : {"thumb", "darea", "openR"}) {
            // Only the key that the element names as its second key may be present; the other two
            // must read back as the default.
            const bool has = e.secondKey != nullptr && std::string(e.secondKey) == key;
            EXPECT_EQ(ReadRect(file, e.section, key), has ? e.second : (Box{0, 0, 10, 10}))
                << e.section << " " << key;
        }
    }
}

// The header fields are read from fixed little-endian offsets: the size at 2, the width at 18, the
// height at 22 and the bits per pixel at 28. The 54 bytes checked first are the file header and
// the info header together.
TEST_F(SkinFilesTest, PicturesAre24BitBottomUpBmpFilesThatLoadAtWindowSize) {
    const struct {
        const char* file;
        SkinLook look;
    } cases[] = {{kSkinOffFile, SkinLook::Off}, {kSkinOnFile, SkinLook::On}};
    for (const auto& c : cases) {
        std::ifstream in(PathOf(c.file), std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GE(bytes.size(), 54u) << c.file;
        const auto u16 = [&](std::size_t at) { return unsigned(bytes[at] | bytes[at + 1] << 8); };
        const auto i32 = [&](std::size_t at) { return int(u16(at) | u16(at + 2) << 16); };
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(std::size_t(i32(2)), bytes.size());
        EXPECT_EQ(i32(18), kSkinWidth) << c.file;
        // A positive height marks rows stored bottom-up; a negative one would mean top-down.
        EXPECT_EQ(i32(22), kSkinHeight) << c.file << ": positive, rows bottom-up";
        EXPECT_EQ(u16(28), 24u) << c.file;

        auto loaded = static_cast<HBITMAP>(LoadImageA(nullptr, PathOf(c.file).c_str(), IMAGE_BITMAP, 0, 0,
                                                      LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(loaded, nullptr) << c.file;
        BITMAP info{};
        ASSERT_NE(GetObjectA(loaded, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, kSkinWidth);
        EXPECT_EQ(info.bmHeight, kSkinHeight);
        // The top row of the file's picture is the top row drawn: sample both ends and the controls' middles.
        const SkinImage drawn = PaintSkin(c.look);
        HDC dc = CreateCompatibleDC(nullptr);
        // GetPixel reads from a device context, so the bitmap is selected into a memory DC and the
        // previous object is put back before the DC is deleted.
        HGDIOBJ previous = SelectObject(dc, loaded);
        std::vector<std::pair<int, int>> points{{0, 0}, {kSkinWidth - 1, kSkinHeight - 1}, {17, 76}};
        for (const SkinElement& e : SkinElements())
            points.emplace_back((e.bbox.left + e.bbox.right) / 2, e.bbox.top + 1);
        for (auto [x, y] : points) {
            const Rgb expected = drawn.At(x, y);
            // RGB packs the expected colour the same way GetPixel reports it, so the comparison is
            // byte for byte.
            EXPECT_EQ(GetPixel(dc, x, y), RGB(expected.r, expected.g, expected.b))
                << c.file << " at " << x << "," << y;
        }
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(loaded);
    }
}

// The box is half-open, so {0, 0, 2, 2} compares four pixels, columns 0 to 1 and rows 0 to 1.
int DifferingPixels(const SkinImage& a, const SkinImage& b, const Box& box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += a.At(x, y) == b.At(x, y) ? 0 : 1;
    return count;
}

// Elements of kind Area have no lit look and are skipped; every other element must change
// somewhere in its rectangle, and in its second rectangle when it has one.
TEST(SkinPicturesTest, OnImageDiffersInsideEveryControlAndThumbAndRowPicture) {
    const SkinImage off = PaintSkin(SkinLook::Off), on = PaintSkin(SkinLook::On);
    for (const SkinElement& e : SkinElements()) {
        if (e.kind == SkinKind::Area)
            continue;
        EXPECT_GT(DifferingPixels(off, on, e.bbox), 0) << e.section;
        if (e.secondKey != nullptr) {
            EXPECT_GT(DifferingPixels(off, on, e.second), 0) << e.section << " " << e.secondKey;
        }
    }
    // Each name row has its own lit picture, and the spin area's two halves are pressed separately.
    const Box& names = FindSkinElement("trackNameWnd")->bbox;
    // Integer division gives the row height; a height of 160 with 8 rows gives 20, so row r spans
    // top + 20r up to top + 20(r + 1).
    const int row = names.Height() / kTrackRows;
    for (int r = 0; r < kTrackRows; ++r)
        EXPECT_GT(DifferingPixels(off, on,
                                  {names.left, names.top + r * row, names.right, names.top + (r + 1) * row}),
                  0)
            << "row " << r;
    const Box& spin = FindSkinElement("pitchBtn")->second;
    // The middle line splits the spin area, and each half must change on its own.
    const int middle = (spin.top + spin.bottom) / 2;
    EXPECT_GT(DifferingPixels(off, on, {spin.left, spin.top, spin.right, middle}), 0);
    EXPECT_GT(DifferingPixels(off, on, {spin.left, middle, spin.right, spin.bottom}), 0);
}

TEST(SkinPicturesTest, AreasWithoutAControlLookTheSameInBothImages) {
    const SkinImage off = PaintSkin(SkinLook::Off), on = PaintSkin(SkinLook::On);
    for (const char* section : {"editWnd", "measureNumberWnd"})
        EXPECT_EQ(DifferingPixels(off, on, FindSkinElement(section)->bbox), 0) << section;
}

// The grid's markers and notes and the bar and beat labels are copied whole, with their background: it must
// be the skin's own colour wherever they can land.
TEST(SkinPicturesTest, CopiedPicturesSitOnTheirOwnBackground) {
    const SkinImage off = PaintSkin(SkinLook::Off);
    const Box& grid = FindSkinElement("editWnd")->bbox;
    const Box& strip = FindSkinElement("measureNumberWnd")->bbox;
    const int rowHeight = grid.Height() / kTrackRows;
    for (const ResourceImage& bitmap : ResourceBitmaps()) {
        // The bitmap's top-left pixel is taken as its background colour.
        const Rgb corner = bitmap.picture.At(0, 0);
        // Only pictures of exactly the note size count as grid pictures.
        const bool gridPicture =
            bitmap.picture.Width() == kNoteWidth && bitmap.picture.Height() == kNoteHeight;
        if (bitmap.id == kSeparatorBitmap) {
            EXPECT_EQ(corner, palette::kMenuBack);
        } else if (gridPicture) {
            // Drawn centred on each row's middle line, anywhere along it.
            for (int r = 0; r < kTrackRows; ++r) {
                // This is the middle of the row minus half a picture. With grid.top 100, a row
                // height of 24 and a picture height of 22, row 0 gives 100 + 12 - 11 = 101,
                // covering y = 101 to 122.
                const int top = grid.top + r * rowHeight + rowHeight / 2 - kNoteHeight / 2;
                for (int y = top; y < top + kNoteHeight; ++y)
                    for (int x = grid.left; x < grid.right; x += 37)
                        ASSERT_EQ(off.At(x, y), corner) << bitmap.id << " row " << r << " y " << y;
            }
        } else if (bitmap.id == kTwoFourBitmap || bitmap.id == kThreeFourBitmap ||
                   bitmap.id == kFourFourBitmap) {
            // Only the three beat-label pictures are checked against the whole label strip.
            for (int y = strip.top; y < strip.bottom; ++y)
                for (int x = strip.left; x < strip.right; ++x)
                    ASSERT_EQ(off.At(x, y), corner) << bitmap.id << " at " << x << "," << y;
        }
    }
}

} // namespace
