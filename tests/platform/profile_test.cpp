// Profile files: reads with Windows rules (case, blanks, quotes, defaults, cut buffers, name lists), writes
// that keep every other line, deletes, and the application profile in the configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "platform/profile.h"
#include "temp_folder.h"

namespace {

// Answers 0 when stat fails. A changed inode shows the file was replaced by a new one rather than
// left as it was.
ino_t Inode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Mixes CRLF and lone LF endings, a comment line, trailing blanks, a quoted value, digits followed
// by letters, an empty value, and a second section whose name differs from [Path] only in case.
// Reads find the first [Path].
const char* const kProfile = "; kept comment\r\n"
                             "[Path]\r\n"
                             "Wave-Path = C:\\Samples\\  \r\n"
                             "Setup-Path=\"C:\\Kits\"\r\n"
                             "\r\n"
                             "[Options]\n" // a lone "\n" ending is read as well
                             "UseDirectDraw=0\r\n"
                             "Negative=-5\r\n"
                             "Junk=12abc\r\n"
                             "Text=abc\r\n"
                             "Empty=\r\n"
                             "[path]\r\n"
                             "Wave-Path=from the second section of that name\r\n";

// Each test gets its own fresh copy of kProfile, so a write in one test never reaches another.
class ProfileTest : public testing::Test {
  protected:
    void SetUp() override { m_Ini = m_Folder.Write("setup.ini", kProfile); }

    TempFolder m_Folder;
    std::string m_Ini;
};

TEST_F(ProfileTest, ReadsStringsAsWindowsDoes) {
    struct Row {
        const char* shows;
        const char* section;
        const char* key;
        const char* defaultValue;
        // Passed as the buffer size. The buffer has 65 bytes, so buffer[size] stays inside it even
        // at 64, and the '#' fill shows any write past size.
        DWORD size;
        std::string expected;
    };
    const Row rows[] = {
        {"section and key in other case, blanks trimmed", "PATH", "wave-path", "", 64, "C:\\Samples\\"},
        {"enclosing quotes removed", "Path", "Setup-Path", "", 64, "C:\\Kits"},
        {"missing key: default without trailing blanks", "Path", "MIDI-Path", "C:\\  ", 64, "C:\\"},
        {"missing section: default", "Nowhere", "Wave-Path", "x", 64, "x"},
        {"null default reads as empty", "Path", "MIDI-Path", nullptr, 64, ""},
        {"empty value is a value", "Options", "Empty", "x", 64, ""},
        {"value cut to size - 1", "Path", "Wave-Path", "", 5, "C:\\S"},
        {"default cut to size - 1", "Path", "MIDI-Path", "abcdef", 4, "abc"},
        {"size 1 holds only the zero", "Path", "Wave-Path", "", 1, ""},
    };
    for (const Row& row : rows) {
        char buffer[65];
        std::memset(buffer, '#', sizeof(buffer));
        // The returned length counts the characters copied, without the terminator. With size 5,
        // "C:\S" and the zero are written and 4 is returned.
        const DWORD length =
            GetPrivateProfileStringA(row.section, row.key, row.defaultValue, buffer, row.size, m_Ini.c_str());
        EXPECT_EQ(std::string(buffer), row.expected) << row.shows;
        EXPECT_EQ(length, row.expected.size()) << row.shows;
        EXPECT_EQ(buffer[row.size], '#') << row.shows << ": wrote beyond the buffer";
    }
    // A profile file that does not exist reads as a missing section, giving the default and its
    // length.
    char buffer[8];
    EXPECT_EQ(
        GetPrivateProfileStringA("Path", "Wave-Path", "gone", buffer, 8, (m_Folder / "none.ini").c_str()),
        4u);
    EXPECT_STREQ(buffer, "gone");
}

TEST_F(ProfileTest, ListsSectionAndKeyNamesAndCutsListsWithTwoZeros) {
    char buffer[64];
    const std::string sections("Path\0Options\0path\0", 18);
    // A null section lists section names, each ending in a zero and the list ending in one more.
    // "Path" and "path" both appear. The count, 18, leaves out the final zero.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 64, m_Ini.c_str()), sections.size());
    EXPECT_EQ(std::string(buffer, sections.size() + 1), sections + '\0');

    // 13+1, 8+1, 4+1, 4+1 and 5+1 make 39. The section is found regardless of case.
    const std::string keys("UseDirectDraw\0Negative\0Junk\0Text\0Empty\0", 39);
    EXPECT_EQ(GetPrivateProfileStringA("options", nullptr, "", buffer, 64, m_Ini.c_str()), keys.size());
    EXPECT_EQ(std::string(buffer, keys.size() + 1), keys + '\0');

    // With 8 bytes, "Path\0" takes 5, "Options" is cut to "O", and two zeros close the list. That
    // answers 6, which is size - 2, and byte 8 keeps its '#'.
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 8, m_Ini.c_str()), 6u);
    EXPECT_EQ(std::string(buffer, 9), std::string("Path\0O\0\0#", 9));
}

// Leading digits are read ("12abc" gives 12), and -5 comes back as its unsigned pattern. Text
// without digits gives 0. An empty value gives the default here, although the string reader treats
// it as a value.
TEST_F(ProfileTest, ReadsIntegers) {
    struct Row {
        const char* key;
        INT defaultValue;
        UINT expected;
    };
    const Row rows[] = {
        {"UseDirectDraw", 1, 0}, {"Negative", 1, static_cast<UINT>(-5)},
        {"Junk", 1, 12},         {"Text", 1, 0},
        {"Empty", 7, 7},         {"Missing", 1, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetPrivateProfileIntA("OPTIONS", row.key, row.defaultValue, m_Ini.c_str()), row.expected)
            << row.key;
    }
}

// Sections are matched regardless of case, so "path" and "PATH" land in [Path]. An existing key
// keeps its spelling and place while its value changes, new keys go at the end of their section,
// and a blank line separates sections.
TEST_F(ProfileTest, WritesCreateFileSectionsAndKeysInOrder) {
    const std::string fresh = m_Folder / "new.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("Path", "Wave-Path", "a", fresh.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "UseDirectDraw", "1", fresh.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("path", "Setup-Path", "b", fresh.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("PATH", "wave-path", "c", fresh.c_str()));
    EXPECT_EQ(m_Folder.Read("new.ini"),
              "[Path]\r\nWave-Path=c\r\nSetup-Path=b\r\n\r\n[Options]\r\nUseDirectDraw=1\r\n");

    char value[16];
    GetPrivateProfileStringA("path", "SETUP-PATH", "", value, sizeof(value), fresh.c_str());
    EXPECT_STREQ(value, "b");
}

// "path" reaches the first [Path], not the later [path], and the rewritten line loses the old
// trailing blanks. A null value deletes one key, a null key deletes the whole [Options] section
// with its keys, and deleting a missing key still succeeds.
TEST_F(ProfileTest, UpdateAndDeleteKeepEveryOtherLine) {
    EXPECT_TRUE(WritePrivateProfileStringA("path", "WAVE-PATH", "D:\\", m_Ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "Text", nullptr, m_Ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", nullptr, nullptr, m_Ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "Missing", nullptr, m_Ini.c_str()))
        << "nothing to delete";
    EXPECT_EQ(m_Folder.Read("setup.ini"), "; kept comment\r\n"
                                          "[Path]\r\n"
                                          "Wave-Path=D:\\\r\n"
                                          "Setup-Path=\"C:\\Kits\"\r\n"
                                          "\r\n"
                                          "[path]\r\n"
                                          "Wave-Path=from the second section of that name\r\n");
}

// Writing the value a key already has keeps the same inode and bytes. A different value gives a
// new inode.
TEST_F(ProfileTest, WritingTheValueAKeyHasLeavesTheFileAlone) {
    // The application writes its settings at every end; a file left alone is not replaced.
    const ino_t before = Inode(m_Ini);
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "UseDirectDraw", "0", m_Ini.c_str()));
    EXPECT_EQ(Inode(m_Ini), before);
    EXPECT_EQ(m_Folder.Read("setup.ini"), kProfile);
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "UseDirectDraw", "1", m_Ini.c_str()));
    EXPECT_NE(Inode(m_Ini), before);
}

// A missing folder or a null section fails. A delete against an absent file succeeds and creates
// nothing.
TEST_F(ProfileTest, WriteFailuresAnswerFalseAndDeletesCreateNothing) {
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", (m_Folder / "no/such/folder.ini").c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", m_Ini.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, (m_Folder / "absent.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "absent.ini"));
}

// XDG_CONFIG_HOME is pointed at a nested folder that does not exist yet and is put back as it was
// at the end.
TEST(ApplicationProfile, LivesInTheConfigurationFolderUnderItsName) {
    TempFolder folder;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    const std::string config = folder / "config/nested";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // With no profile named, reads give the default and writes fail.
    platform::SetApplicationProfileName(nullptr);
    EXPECT_EQ(GetProfileIntA("Options", "UseDirectDraw", 3), 3u) << "no profile named yet";
    EXPECT_FALSE(WriteProfileStringA("Options", "UseDirectDraw", "1"));

    platform::SetApplicationProfileName("Tamboro.INI");
    EXPECT_EQ(platform::ApplicationProfilePath(), config + "/Tamboro.INI");
    EXPECT_TRUE(WriteProfileStringA("Options", "UseDirectDraw", "0")) << "creates the missing folders";
    EXPECT_EQ(GetProfileIntA("options", "usedirectdraw", 1), 0u);
    char text[8];
    // A bare file name given to the private reader resolves to the same application profile, so
    // the "0" just written reads back.
    EXPECT_EQ(GetPrivateProfileStringA("Options", "UseDirectDraw", "", text, 8, "Tamboro.INI"), 1u);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(GetProfileStringA("Path", "Wave-Path", "C:\\", text, 8), 3u);

    // Clears the name so later tests start with no application profile.
    platform::SetApplicationProfileName(nullptr);
    if (saved != nullptr) {
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
