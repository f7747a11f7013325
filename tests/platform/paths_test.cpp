// Path helpers: both separators, drive letters, and bounded copies that refuse to cut a path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/paths.h"

namespace {

// Each row splits a path with either separator, or both mixed, into drive, folder, title and
// extension. The last check pastes the four parts back together and must give the path again, so
// no character is lost or counted twice.
TEST(Paths, SplitsStoredAndNativePaths) {
    struct Row {
        const char* path;
        const char* drive;
        const char* folder;
        const char* title;
        const char* extension;
        // Index where the file name starts, equal to the drive and folder lengths added: "C:" is 2
        // and "\Music\Tamboro\" is 15, giving 17. "folder/" gives 7, past its whole text, because
        // its name is empty.
        std::size_t nameOffset;
    };
    // The extension starts at the last dot, so "name.v1.wav" keeps "name.v1" as its title.
    // ".hidden" is all extension with an empty title. "noext" has no extension.
    const Row rows[] = {
        {"C:\\Music\\Tamboro\\kick.wav", "C:", "\\Music\\Tamboro\\", "kick", ".wav", 17},
        {"/home/u/Tamboro/Kits/rock.tsq", "", "/home/u/Tamboro/Kits/", "rock", ".tsq", 21},
        {"init\\skin/off.bmp", "", "init\\skin/", "off", ".bmp", 10},
        {"C:name.v1.wav", "C:", "", "name.v1", ".wav", 2},
        {"noext", "", "", "noext", "", 0},
        {"folder/", "", "folder/", "", "", 7},
        {".hidden", "", "", "", ".hidden", 0},
    };
    for (const Row& row : rows) {
        const platform::PathParts parts = platform::SplitPath(row.path);
        EXPECT_EQ(parts.drive, row.drive) << row.path;
        EXPECT_EQ(parts.folder, row.folder) << row.path;
        EXPECT_EQ(parts.title, row.title) << row.path;
        EXPECT_EQ(parts.extension, row.extension) << row.path;
        EXPECT_EQ(platform::FileNameOffset(row.path), row.nameOffset) << row.path;
        EXPECT_EQ(std::string(parts.drive) + std::string(parts.folder) + std::string(parts.title) +
                      std::string(parts.extension),
                  row.path);
    }
    EXPECT_EQ(platform::FolderOf("C:\\x\\y.wav"), "C:\\x\\");
    EXPECT_EQ(platform::FileNameOf("C:\\x\\y.wav"), "y.wav");
    // The drive is dropped and each backslash becomes a slash.
    EXPECT_EQ(platform::ToNativePath("C:\\Music\\Tamboro\\kick.wav"), "/Music/Tamboro/kick.wav");
}

// A separator is added only when the folder is not empty and does not already end in one.
// "C:\kits\" gets none, and an empty folder yields the name alone.
TEST(Paths, BoundedCopiesAndJoinsReportTruncationInsteadOfCutting) {
    char out[260];
    EXPECT_TRUE(platform::JoinPath(out, sizeof(out), "/kits", "rock.tsq"));
    EXPECT_STREQ(out, "/kits/rock.tsq");
    EXPECT_TRUE(platform::JoinPath(out, sizeof(out), "C:\\kits\\", "rock.tsq"));
    EXPECT_STREQ(out, "C:\\kits\\rock.tsq");
    EXPECT_TRUE(platform::JoinPath(out, sizeof(out), "", "rock.tsq"));
    EXPECT_STREQ(out, "rock.tsq");

    // 250 folder characters, one separator and 8 name characters make 259, plus the terminator
    // fills all 260 bytes of out. With a 9-character name it needs 261 bytes and fails.
    const std::string folder(250, 'f');
    EXPECT_TRUE(platform::JoinPath(out, sizeof(out), folder, std::string(8, 'n'))) << "259 characters fit";
    EXPECT_EQ(std::strlen(out), 259u);
    // One byte more than the size passed, marked so that any write past the stated size shows. On
    // failure the output is left empty rather than holding a cut path.
    char guarded[261];
    guarded[260] = '#';
    EXPECT_FALSE(platform::JoinPath(guarded, 260, folder, std::string(9, 'n')));
    EXPECT_STREQ(guarded, "");
    EXPECT_EQ(guarded[260], '#');
    // Size 0 leaves no room even for the terminator.
    EXPECT_FALSE(platform::CopyPath(out, 0, "x"));
}

// FieldText stops at the first zero or at the given size, whichever comes first, so a full field
// without a terminator is still read whole.
TEST(Paths, FieldsWithoutTerminatorAndCaseFreeComparisons) {
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(platform::FieldText(field, sizeof(field)), "abcd");
    EXPECT_EQ(platform::FieldText("ab\0cd", 5), "ab");
    EXPECT_TRUE(platform::EqualsNoCase("Kick.WAV", "kick.wav"));
    EXPECT_FALSE(platform::EqualsNoCase("kick.wav", "kick.wa"));
    EXPECT_TRUE(platform::EndsWithNoCase("/x/TAMBORO", "Tamboro"));
    EXPECT_TRUE(platform::StartsWithNoCase(".WAVE", ".wav"));
    // A suffix longer than the text never matches.
    EXPECT_FALSE(platform::EndsWithNoCase("ro", "Tamboro"));
}

} // namespace
