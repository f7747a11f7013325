// SHGetFileInfoA: the system image list's index of a path's small icon.
#include <gtest/gtest.h>

#include "platform/shell.h"
#include "temp_folder.h"

namespace {

// iIcon starts at -1 so that an unanswered call shows. A call answers nonzero exactly when it
// gives an index, and every nonzero answer must be the same image list.
TEST(ShellFileInfo, FoldersHaveAClosedAndAnOpenIconFilesADocumentIcon) {
    TempFolder folder;
    const std::string file = folder.Write("notes.txt", "x");
    struct Case {
        const char* what;
        std::string path;
        UINT flags;
        int icon; // -1: not answered
    };
    const Case cases[] = {
        {"a folder", folder.Path(), SHGFI_SYSICONINDEX | SHGFI_SMALLICON, kFolderIconIndex},
        {"a folder, open", folder.Path(), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON,
         kOpenFolderIconIndex},
        {"a folder with a trailing separator", folder.Path() + "/", SHGFI_SYSICONINDEX | SHGFI_SMALLICON,
         kFolderIconIndex},
        {"a file", file, SHGFI_SYSICONINDEX | SHGFI_SMALLICON, kDocumentIconIndex},
        {"a file never looks open", file, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON,
         kDocumentIconIndex},
        {"a missing path", folder / "missing", SHGFI_SYSICONINDEX | SHGFI_SMALLICON, -1},
        {"nothing asked", folder.Path(), SHGFI_SMALLICON, -1},
    };
    // Holds the first nonzero answer so that later ones can be compared with it.
    DWORD_PTR list = 0;
    for (const Case& c : cases) {
        SHFILEINFOA info{};
        info.iIcon = -1;
        const DWORD_PTR answer = SHGetFileInfoA(c.path.c_str(), 0, &info, sizeof info, c.flags);
        EXPECT_EQ(info.iIcon, c.icon) << c.what;
        EXPECT_EQ(answer != 0, c.icon >= 0) << c.what;
        if (answer != 0) {
            EXPECT_TRUE(list == 0 || answer == list) << c.what << ": one system image list";
            list = answer;
        }
    }
    // A null path with no info to fill answers 0.
    EXPECT_EQ(SHGetFileInfoA(nullptr, 0, nullptr, 0, SHGFI_SYSICONINDEX), 0u);
}

} // namespace
