// The resources the drum machine compiles in, read through the platform as the editor, the grid, the menu
// and the application read them: bitmaps at their exact sizes, cursors, the options menu and the About box.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "content/ResourceImages.h"
#include "content/SkinResources.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/window.h"

using namespace content;

namespace {

// The compiled table registered under a module of its own for the length of each test.
class SkinResourcesTest : public ::testing::Test {
  protected:
    // The constructor registers the compiled table and the destructor removes it, so each test
    // sees the resources only while it runs.
    SkinResourcesTest() { platform::RegisterModuleResources(module_, kSkinResources, kSkinResourceCount); }
    ~SkinResourcesTest() override { platform::UnregisterModuleResources(module_); }
    // The table's own address serves as the module handle under which the resources are registered
    // and looked up.
    HMODULE module_ = const_cast<void*>(static_cast<const void*>(&kSkinResources));
};

// This reads a little-endian 16-bit value starting at byte at.
unsigned Word(const BYTE* data, std::size_t at) {
    return unsigned(data[at] | data[at + 1] << 8);
}

TEST_F(SkinResourcesTest, BitmapsLoadAtTheirExactSizes) {
    struct Case {
        unsigned id;
        int width, height, bitsPerPixel;
        const char* what;
    };
    const Case cases[] = {
        {678, 14, 22, 24, "selected note"},
        {679, 14, 22, 24, "note"},
        {680, 14, 22, 24, "empty marker"},
        {696, 31, 20, 24, "bar 1"},
        {697, 31, 20, 24, "bar 2"},
        {698, 31, 20, 24, "bar 3"},
        {693, 31, 20, 24, "bar 4"},
        {699, 24, 9, 24, "beat 2/4"},
        {694, 24, 9, 24, "beat 3/4"},
        {695, 24, 9, 24, "beat 4/4"},
        {340, 53, 12, 4, "menu separator, 16 colours"},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(WORD(c.id)));
        ASSERT_NE(bitmap, nullptr) << c.what;
        BITMAP info{};
        ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0) << c.what;
        EXPECT_EQ(info.bmWidth, c.width) << c.what;
        EXPECT_EQ(info.bmHeight, c.height) << c.what;
        DeleteObject(bitmap);
        HRSRC resource = FindResourceA(module_, MAKEINTRESOURCEA(WORD(c.id)), RT_BITMAP);
        // The bitmap resource starts at its 40-byte info header with no file header, so the bit
        // count is the word at offset 14.
        const auto* dib = static_cast<const BYTE*>(LockResource(LoadResource(module_, resource)));
        EXPECT_EQ(int(Word(dib, 14)), c.bitsPerPixel) << c.what;
        // Each row is padded to a multiple of 4 bytes. A 14-pixel, 24-bit row is 336 bits: (336 +
        // 31) / 32 * 4 = 44 bytes. The 53-pixel, 4-bit separator row needs 28 bytes.
        const std::size_t stride = (std::size_t(c.width) * std::size_t(c.bitsPerPixel) + 31) / 32 * 4;
        // Images of 8 bits or fewer carry a palette of 2^bits four-byte entries, so 4 bits gives
        // 16 entries; deeper images carry none.
        const std::size_t colours = c.bitsPerPixel <= 8 ? std::size_t(1) << c.bitsPerPixel : 0;
        // For a note this is 40 + 44 * 22 = 1008 bytes, and for the separator it is 40 + 64 + 28 *
        // 12 = 440.
        EXPECT_EQ(SizeofResource(module_, resource), 40 + colours * 4 + stride * std::size_t(c.height))
            << c.what;
    }
}

TEST_F(SkinResourcesTest, CursorsLoadWithTheirHotspotOnThePicture) {
    for (unsigned id : {675u, 676u, 677u, 682u}) {
        HCURSOR cursor = LoadCursorA(module_, MAKEINTRESOURCEA(WORD(id)));
        ASSERT_NE(cursor, nullptr) << id;
        platform::CursorInfo info;
        ASSERT_TRUE(platform::GetCursorInfo(cursor, info));
        EXPECT_EQ(info.resourceId, int(id));
        HRSRC resource = FindResourceA(module_, MAKEINTRESOURCEA(WORD(id)), RT_CURSOR);
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, resource)));
        // A cursor resource is two hotspot words, a 40-byte header, and 32 by 32 four-byte pixels:
        // 4 + 40 + 4096 = 4140 bytes.
        ASSERT_EQ(SizeofResource(module_, resource), 4u + 40u + 32u * 32u * 4u) << id;
        // The width and height are the low words at offsets 4 and 8 of the header, which begins
        // after the 4 hotspot bytes.
        EXPECT_EQ(Word(data, 4 + 4), 32u);
        EXPECT_EQ(Word(data, 4 + 8), 32u);
        // The hotspot lies on a pixel the cursor shows (alpha is the fourth byte of each bottom-up row
        // pixel).
        const unsigned x = Word(data, 0), y = Word(data, 2);
        ASSERT_LT(x, 32u);
        ASSERT_LT(y, 32u);
        EXPECT_EQ(info.hotspot.x, LONG(x));
        EXPECT_EQ(info.hotspot.y, LONG(y));
        // Rows are stored bottom-up, so screen row y is stored row 31 - y. Hotspot (5, 0) reads
        // byte 44 + (31 * 32 + 5) * 4 + 3 = 4035.
        EXPECT_GT(data[4 + 40 + ((31 - y) * 32 + x) * 4 + 3], 0) << id;
    }
    // Different cursor ids must load as different handles.
    EXPECT_NE(LoadCursorA(module_, MAKEINTRESOURCEA(675)), LoadCursorA(module_, MAKEINTRESOURCEA(676)));
}

TEST_F(SkinResourcesTest, OptionsMenuHasItsItemsInOrder) {
    HMENU bar = LoadMenuA(module_, MAKEINTRESOURCEA(684));
    ASSERT_NE(bar, nullptr);
    char text[257] = {};
    GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Options");
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    // Entries with id 0 and no text are separators; only their id is checked.
    const std::pair<UINT, const char*> items[] = {
        {32855, "&Load DrumKit"},
        {32856, "&Save DrumKit"},
        {0, nullptr},
        {1283, "&Import Rhythm..."},
        {1284, "&Export Rhythm..."},
        {32857, "&Clear Rhythm"},
        {0, nullptr},
        {32859, "&Metronom"},
        {0, nullptr},
        {57664, "&About Tamboro ..."},
    };
    ASSERT_EQ(GetMenuItemCount(popup), int(std::size(items)));
    for (int i = 0; i < int(std::size(items)); ++i) {
        EXPECT_EQ(GetMenuItemID(popup, i), items[i].first) << i;
        if (items[i].second != nullptr) {
            // The text is looked up by command id instead of by position, so the id and the string
            // must belong to the same item.
            GetMenuStringA(popup, items[i].first, text, sizeof text, MF_BYCOMMAND);
            EXPECT_STREQ(text, items[i].second);
        }
    }
    DestroyMenu(bar);
}

TEST_F(SkinResourcesTest, AboutDialogHasACaptionTextsAndAnOkButton) {
    HRSRC resource = FindResourceA(module_, MAKEINTRESOURCEA(112), RT_DIALOG);
    ASSERT_NE(resource, nullptr);
    // The dialog resource is read as lines of text: a CAPTION line, "CONTROL -1 " lines counted as
    // static texts, and exactly "CONTROL 1 OK" as the button.
    std::istringstream lines(
        std::string(static_cast<const char*>(LockResource(LoadResource(module_, resource))),
                    SizeofResource(module_, resource)));
    std::string line, caption;
    int texts = 0;
    bool ok = false;
    while (std::getline(lines, line)) {
        if (line.rfind("CAPTION ", 0) == 0)
            caption = line.substr(8);
        texts += line.rfind("CONTROL -1 ", 0) == 0 ? 1 : 0;
        ok = ok || line == "CONTROL 1 OK";
    }
    EXPECT_FALSE(caption.empty());
    EXPECT_GE(texts, 1);
    EXPECT_TRUE(ok);
}

// The compiled table must hold what BuildResources produces now, entry for entry and in the same
// order, so a table left stale after the content changes fails here.
TEST(SkinResourceTableTest, CompiledTableHoldsWhatMakeContentBuildsNow) {
    const std::vector<BuiltResource> built = BuildResources();
    ASSERT_EQ(built.size(), kSkinResourceCount);
    for (std::size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(kSkinResources[i].type.id, built[i].type);
        EXPECT_EQ(kSkinResources[i].name.id, built[i].id);
        // The sizes are asserted equal first, so the memcmp on the next line never reads past
        // either buffer.
        ASSERT_EQ(kSkinResources[i].size, built[i].bytes.size()) << built[i].id;
        EXPECT_EQ(std::memcmp(kSkinResources[i].data, built[i].bytes.data(), built[i].bytes.size()), 0)
            << built[i].id;
    }
}

} // namespace
