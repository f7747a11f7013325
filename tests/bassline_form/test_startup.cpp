// What the library's start-up stores: the temporary folder's icon indexes, the program's folder and the seven
// cursors in the screen's cursor table, drawn by make-content and compiled in.
#include "bassline/About.h"
#include "bassline/ModuleResources.h"
#include "bassline/ui/Application.h"
#include "content/LumethCursors.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace {

unsigned Word(const BYTE* data, std::size_t at) {
    return data[at] | (data[at + 1] << 8);
}

// InitialiseAboutUnit returns what it stored. The expected folder is the running executable's
// directory, with symlinks followed through /proc/self/exe and a trailing slash added.
TEST(StartUp, StoresTheTempFolderIconsAndTheProgramFolder) {
    const TAboutUnitStart start = InitialiseAboutUnit();
    EXPECT_EQ(start.folderIconIndex, kFolderIconIndex);
    EXPECT_EQ(start.openFolderIconIndex, kOpenFolderIconIndex);
    EXPECT_EQ(start.applicationFolder,
              std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
}

// Each cursor's bytes after the 4-byte hotspot go into a set, so two identical pictures would
// count as one.
TEST(StartUp, LoadsTheSevenCursorsUnderTheirOwnNumbers) {
    InitialiseAboutUnit();
    std::set<std::vector<BYTE>> pictures;
    for (const unsigned id : content::kLumethCursorIds) {
        const HCURSOR cursor = Screen().Cursor(static_cast<int>(id));
        ASSERT_NE(cursor, nullptr) << id;
        platform::CursorInfo info;
        ASSERT_TRUE(platform::GetCursorInfo(cursor, info));
        EXPECT_EQ(info.module, LumethModule()) << id;
        EXPECT_EQ(info.resourceId, static_cast<int>(id));
        // A 32 x 32 picture with alpha whose hotspot lies on a pixel the cursor shows (alpha is the fourth
        // byte of each bottom-up row pixel).
        const HRSRC resource =
            FindResourceA(LumethModule(), MAKEINTRESOURCEA(static_cast<WORD>(id)), RT_CURSOR);
        // Layout: a 4-byte hotspot (x word, then y word), a 40-byte bitmap header, then 32 x 32
        // pixels of 4 bytes each, 4144 bytes in all.
        ASSERT_EQ(SizeofResource(LumethModule(), resource), 4u + 40u + 32u * 32u * 4u) << id;
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(LumethModule(), resource)));
        // Offset 8 is 4 bytes into the header, the low word of the width field, which must be 32.
        EXPECT_EQ(Word(data, 4 + 4), 32u);
        const unsigned x = Word(data, 0), y = Word(data, 2);
        ASSERT_LT(x, 32u);
        ASSERT_LT(y, 32u);
        EXPECT_EQ(info.hotspot.x, static_cast<LONG>(x));
        EXPECT_EQ(info.hotspot.y, static_cast<LONG>(y));
        // Rows are stored bottom-up, so y maps to stored row 31 - y. For hotspot (0, 0) the alpha
        // byte is at 4 + 40 + (31 * 32 + 0) * 4 + 3 = 4015.
        EXPECT_GT(data[4 + 40 + ((31 - y) * 32 + x) * 4 + 3], 0) << id;
        pictures.insert(std::vector<BYTE>(data + 4, data + SizeofResource(LumethModule(), resource)));
    }
    // Equal sizes hold only if no two cursors share a picture.
    EXPECT_EQ(pictures.size(), content::kLumethCursorIds.size()) << "seven different pictures";
    // Cursor number 1 must stay empty; start-up fills only the numbers it loads.
    EXPECT_EQ(Screen().Cursor(1), nullptr);
}

// Each compiled resource must match, in order and byte for byte, what BuildLumethCursors draws
// now. Changing the drawing code without recompiling the resources fails here.
TEST(StartUp, TheCompiledCursorsAreWhatMakeContentDrawsNow) {
    const std::vector<content::BuiltResource> built = content::BuildLumethCursors();
    // The sizes are checked first so the loop never indexes past the end of the compiled table.
    ASSERT_EQ(built.size(), content::kLumethResourceCount);
    for (std::size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(content::kLumethResources[i].name.id, built[i].id);
        ASSERT_EQ(content::kLumethResources[i].size, built[i].bytes.size()) << built[i].id;
        EXPECT_EQ(
            std::memcmp(content::kLumethResources[i].data, built[i].bytes.data(), built[i].bytes.size()), 0)
            << built[i].id;
    }
}

} // namespace
