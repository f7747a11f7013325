// The edit command's file dialogs through zenity: the arguments a request becomes, the path a person picks,
// a cancel, and the notice when zenity is missing. A stand-in zenity script on PATH plays the person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/ZenityFileDialog.h"

namespace {

// Each test gets a fresh folder that is the whole of PATH. The fake zenity written there is then
// the only program the dialog code can find.
class ZenityDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps parallel runs from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() / ("zenity-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        // PATH is replaced rather than extended. Removing the fake script therefore makes zenity
        // missing, whatever the machine has installed.
        setenv("PATH", folder_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        std::error_code ignored;
        // Removal errors are swallowed so that teardown cannot throw.
        std::filesystem::remove_all(folder_, ignored);
    }
    // A zenity that records its arguments and answers with `script`.
    void FakeZenity(const std::string& script) {
        const auto path = folder_ / "zenity";
        // The script first appends each argument on its own line to "args", then runs `script`.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '"
                            << (folder_ / "args").string() << "'; done\n"
                            << script << "\n";
        // owner_all includes execute, which lets the search through PATH run it.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // One entry per line, in the order zenity received its arguments.
    std::vector<std::string> RecordedArguments() const {
        std::ifstream in(folder_ / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path folder_;
    std::string savedPath_;
};

platform::FileDialogRequest SaveKitRequest() {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = "Speichern unter";
    request.initialFolder = "/home/drums";
    request.initialFile = "Setup1.tsq";
    // Two filters: one with an upper-case pattern, and one with two patterns joined by ';'.
    request.filters = {{"Tamboro Files (*.TSQ)", "*.TSQ"}, {"MIDI", "*.mid;*.midi"}};
    return request;
}

TEST_F(ZenityDialog, RequestBecomesZenityArguments) {
    // The ';' becomes a space. The upper-case pattern also gains a lower-case twin ("*.TSQ
    // *.tsq"), while the MIDI patterns, already lower case, get none.
    const std::vector<std::string> expected = {"--file-selection",
                                               "--title=Speichern unter",
                                               "--save",
                                               "--confirm-overwrite",
                                               "--filename=/home/drums/Setup1.tsq",
                                               "--file-filter=Tamboro Files (*.TSQ) | *.TSQ *.tsq",
                                               "--file-filter=MIDI | *.mid *.midi"};
    EXPECT_EQ(ZenityArguments(SaveKitRequest()), expected);
}

TEST_F(ZenityDialog, ThePickedPathIsTheAnswer) {
    // The fake prints the picked path, with a space in it, and exits with 0.
    FakeZenity("echo '/home/drums/My Kit.tsq'; exit 0");
    const auto answer = AskZenityForFile(SaveKitRequest());
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.path, "/home/drums/My Kit.tsq");
    // The title and path hold spaces, so matching them whole shows that no shell split them.
    EXPECT_EQ(RecordedArguments(), ZenityArguments(SaveKitRequest()))
        << "each argument arrives whole, no shell";
}

TEST_F(ZenityDialog, CancelAndMissingZenityAnswerNotAccepted) {
    // An exit code of 1 stands for the person cancelling.
    FakeZenity("exit 1");
    EXPECT_FALSE(AskZenityForFile(SaveKitRequest()).accepted);
    // With the script gone nothing named zenity is on PATH, and the notice on standard error names
    // the dialog's title.
    std::filesystem::remove(folder_ / "zenity");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AskZenityForFile(SaveKitRequest()).accepted);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tonahost: zenity is not installed; the dialog \"Speichern unter\" was cancelled\n");
}

} // namespace
