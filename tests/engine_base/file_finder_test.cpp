// The file finder on trees built in a temporary folder: which copy wins, case, hidden and look-alike
// folders, link loops, unreadable folders, long paths, and the process's current folder left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DivoDavuza/FileFinder.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string CurrentFolder() {
    return fs::current_path().string();
}

// Runs a search for the stored path below root; answers the found path relative to root ("" when none) and
// checks the name offset and that the current folder did not change.
std::string FindBelow(const std::string& root, const char* storedPath, int storedOffset = 0,
                      const std::string& startFolder = "") {
    const std::string before = CurrentFolder();
    FileFinder finder(storedPath, &storedOffset, "ignored");
    const int found = finder.Find(startFolder.empty() ? root.c_str() : startFolder.c_str());
    EXPECT_EQ(CurrentFolder(), before) << "the current folder changed";
    if (found == 0) {
        EXPECT_STREQ(finder.GetPath(), storedPath) << "a failed search keeps the stored path";
        return "";
    }
    const std::string path = finder.GetPath();
    EXPECT_EQ(path.substr(static_cast<std::size_t>(finder.GetNameOffset())),
              fs::path(path).filename().string());
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(path.compare(0, root.size() + 1, root + "/"), 0) << path;
    return path.substr(root.size() + 1);
}

TEST(FileFinder, FindsTheLastCopyInTreeOrderWhateverTheCase) {
    struct Row {
        const char* shows;
        std::vector<const char*> files;
        std::string expected;
    };
    const Row rows[] = {
        {"start folder, name in other case", {"Kick.WAV", "other.wav"}, "Kick.WAV"},
        {"a subfolder's copy beats the start folder's", {"kick.wav", "Sub/kick.wav"}, "Sub/kick.wav"},
        {"the later sibling wins", {"alpha/kick.wav", "Beta/KICK.wav"}, "Beta/KICK.wav"},
        {"deep in the tree", {"a/b/c/d/kick.wav", "a/x.wav"}, "a/b/c/d/kick.wav"},
        {"a folder named like the file is no result", {"kick.wav/inside.wav"}, ""},
        {"hidden folders are not entered", {".cache/kick.wav", "x/y.wav"}, ""},
        {"no copy anywhere", {"snare.wav", "s/kick.wave"}, ""},
    };
    for (const Row& row : rows) {
        TempFolder tree;
        for (const char* file : row.files)
            tree.Write(file, "RIFF");
        EXPECT_EQ(FindBelow(tree.Path(), "C:\\Old Kits\\Tamboro\\kick.wav", 23), row.expected) << row.shows;
    }
}

TEST(FileFinder, TakesTheNameFromThePathWhateverOffsetWasStored) {
    TempFolder tree;
    tree.Write("Samples/Kick.wav", "RIFF");
    EXPECT_EQ(FindBelow(tree.Path(), "D:/kits/kick.wav", 9999), "Samples/Kick.wav");
    EXPECT_EQ(FindBelow(tree.Path(), "kick.wav", -5, tree.Path() + "//"), "Samples/Kick.wav")
        << "trailing separators";
    EXPECT_EQ(FindBelow(tree.Path(), "C:\\kits\\"), "") << "no name, nothing to find";
}

TEST(FileFinder, LinkLoopsTerminateAndLinkedFoldersAreNotEntered) {
    TempFolder tree;
    tree.Write("a/b/kick.wav", "RIFF");
    fs::create_directory_symlink(tree.Path(), tree / "a/b/loop");
    fs::create_directory_symlink("..", tree / "a/up");
    fs::create_directory_symlink("a/b", tree / "z-link");
    EXPECT_EQ(FindBelow(tree.Path(), "kick.wav"), "a/b/kick.wav");
}

// Runs check in a child process inside folder, as an unprivileged user when the tests run as root (root reads
// every folder); answers its result. The child enters the folder before it gives up root: the folders above
// it may be closed to others (a private temporary folder is), so the check searches from "." there.
template <typename Check> bool InFolderAsUnprivilegedUser(const std::string& folder, Check check) {
    const pid_t child = fork();
    if (child == 0) {
        const bool entered = chdir(folder.c_str()) == 0;
        const bool unprivileged = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        _exit(entered && unprivileged && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileFinder, UnreadableFoldersAreSkippedAndAnUnreadableStartFindsNothing) {
    TempFolder tree;
    tree.Write("open/kick.wav", "RIFF");
    tree.Write("zz-locked/kick.wav", "RIFF");
    chmod(tree.Path().c_str(), 0755);
    chmod((tree / "open").c_str(), 0755);
    chmod((tree / "zz-locked").c_str(), 0);
    const bool sound = InFolderAsUnprivilegedUser(tree.Path(), [] {
        FileFinder below("kick.wav", nullptr, nullptr);
        FileFinder inside("kick.wav", nullptr, nullptr);
        return below.Find(".") == 1 && std::string(below.GetPath()) == "./open/kick.wav" &&
               inside.Find("zz-locked") == 0;
    });
    EXPECT_TRUE(sound);
    chmod((tree / "zz-locked").c_str(), 0755);
}

TEST(FileFinder, AStartFolderThatCannotBeEnteredSearchesNowhereElse) {
    TempFolder tree;
    tree.Write("kick.wav", "RIFF");
    const std::string before = CurrentFolder();
    fs::current_path(tree.Path());
    EXPECT_EQ(FindBelow(tree / "missing", "kick.wav"), "");
    fs::current_path(before);
}

TEST(FileFinder, MatchesWhosePathWouldNotFitAreDroppedNotOverflowed) {
    TempFolder tree;
    tree.Write("near/kick.wav", "RIFF");
    std::string deep;
    while (tree.Path().size() + deep.size() < 300)
        deep += std::string(40, 'd') + "/";
    tree.Write(deep + "kick.wav", "RIFF");
    EXPECT_EQ(FindBelow(tree.Path(), "kick.wav"), "near/kick.wav");

    char unterminated[MAX_PATH];
    std::memset(unterminated, 'k', sizeof(unterminated));
    FileFinder finder(unterminated, nullptr, nullptr);
    EXPECT_EQ(finder.Find(tree.Path().c_str()), 0);
    EXPECT_STREQ(finder.GetPath(), "");
}

} // namespace
