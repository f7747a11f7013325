// File search: patterns, case, sorted order, attributes and sizes; the current folder calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fileio.h"
#include "temp_folder.h"

namespace {

class FileSearchTest : public testing::Test {
  protected:
    // The names differ in case, and they include Kits, a folder with one file inside, and link, a
    // symbolic link to it. This lets the patterns below show case folding, folders and links.
    void SetUp() override {
        m_Folder.Write("b.tsq", "12345");
        m_Folder.Write("A.TSQ", "");
        m_Folder.Write("c.wav", "");
        m_Folder.Write("readme", "");
        m_Folder.Write("Kits/x", "");
        std::filesystem::create_directory_symlink("Kits", m_Folder / "link");
    }

    // Collects every name from the first match on, until FindNextFileA reports no more. A search
    // that finds nothing yields an empty list and needs no FindClose.
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA((m_Folder.Path() + "/" + pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.emplace_back(data.cFileName);
        while (FindNextFileA(search, &data));
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    TempFolder m_Folder;
};

TEST_F(FileSearchTest, PatternsMatchWithoutRegardToCaseInSortedOrder) {
    using NameList = std::vector<std::string>;
    struct Row {
        const char* pattern;
        NameList expected;
    };
    // Expected lists are sorted without regard to case. The match-all patterns also report . and
    // .., and *.* matches names without a dot too. Kits/x never appears, so a search stays in one
    // folder.
    const Row rows[] = {
        {"*", {".", "..", "A.TSQ", "b.tsq", "c.wav", "Kits", "link", "readme"}},
        {"*.*", {".", "..", "A.TSQ", "b.tsq", "c.wav", "Kits", "link", "readme"}},
        {"*.tsq", {"A.TSQ", "b.tsq"}},
        {"?.TSQ", {"A.TSQ", "b.tsq"}},
        {"C.WAV", {"c.wav"}},
        {"kits", {"Kits"}},
        {"*s*", {"A.TSQ", "b.tsq", "Kits"}},
        {"*.mid", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Names(row.pattern), row.expected) << row.pattern;
}

TEST_F(FileSearchTest, ReportsAttributesAndSizes) {
    WIN32_FIND_DATAA data;
    // B.TSQ finds b.tsq, whose five bytes are the size. An exact name has one match, so the next
    // call fails.
    HANDLE search = FindFirstFileA((m_Folder / "B.TSQ").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(FindNextFileA(search, &data));
    FindClose(search);

    search = FindFirstFileA((m_Folder / "link").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The link reports both the directory bit of its target and the reparse-point bit.
    EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    FindClose(search);
}

TEST_F(FileSearchTest, MissingFoldersAndEmptyPatternsFindNothing) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA((m_Folder / "nowhere/*").c_str(), &data), INVALID_HANDLE_VALUE);
    // A trailing separator leaves an empty pattern.
    EXPECT_EQ(FindFirstFileA((m_Folder.Path() + "/").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(FileSearchTest, CurrentFolderIsReadAndChangedWithTheWin32SizeRules) {
    // The saved folder is restored at the end, so later tests keep the current folder they had.
    char saved[4096];
    const DWORD length = GetCurrentDirectoryA(sizeof(saved), saved);
    ASSERT_GT(length, 0u);
    ASSERT_TRUE(SetCurrentDirectoryA((m_Folder / "Kits").c_str()));
    // canonical resolves any links in the temporary folder's path, and that resolved form is what
    // GetCurrentDirectoryA must answer.
    const std::string expected = std::filesystem::canonical(m_Folder / "Kits").string();
    char tiny[4] = "abc";
    // A buffer too small answers the size needed, terminator included, and leaves the buffer
    // alone. A buffer that fits answers the length without the terminator.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(tiny), tiny), expected.size() + 1) << "size needed";
    EXPECT_STREQ(tiny, "abc") << "nothing written";
    char now[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(now), now), expected.size());
    EXPECT_EQ(now, expected);
    WIN32_FIND_DATAA data;
    // X matches the file x inside Kits, since matching ignores case.
    HANDLE search = FindFirstFileA("X", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "a bare pattern searches the current folder";
    FindClose(search);
    EXPECT_FALSE(SetCurrentDirectoryA((m_Folder / "nowhere").c_str()));
    EXPECT_TRUE(SetCurrentDirectoryA(saved));
}

} // namespace
