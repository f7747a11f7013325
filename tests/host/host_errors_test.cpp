// tonahost's answers to bad input: every case ends with a non-zero exit and one line on standard error, never
// a crash; and each command's --help.
#include "tests/host/HostTestSupport.h"

namespace {

// In the table below, mistakes on the command line expect exit code 2, while plug-in, state,
// output and render failures expect 1.
struct BadInput {
    const char* what;
    std::vector<std::string> arguments; // "{plugin}", "{noexport}" and "{dir}/" are filled in
    int exitCode;
};

class HostErrors : public HostTest {
  protected:
    // Builds the bad inputs that the rows refer to, all inside the test's folder.
    void SetUp() override {
        HostTest::SetUp();
        // notalib.so carries a library's name but holds plain text, while folder.so is a folder
        // under the same kind of name.
        WriteBytes(Path("notalib.so"), {'h', 'e', 'l', 'l', 'o', '\n'});
        std::filesystem::create_directories(Path("folder.so"));
        WriteBytes(Path("garbage.state"), {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e'});
        const std::string pluginName = std::filesystem::path(plugin_).filename().string();
        // good.state is a well-formed state file for this plug-in's file name, with seed 5.
        auto good = StateFileBytes(pluginName, TestPluginState(5));
        WriteBytes(Path("good.state"), good);
        // The state is "TSTP" plus a 4-byte seed, 8 bytes in all. Cutting 6 bytes leaves 2 of
        // them, so the file ends short of what its chunk headers announce.
        good.resize(good.size() - 6);
        WriteBytes(Path("truncated.state"), good);
        // other.state is well formed but names a different plug-in file.
        WriteBytes(Path("other.state"), StateFileBytes("Other.so", TestPluginState(5)));
        // rejected.state is well formed and names this plug-in, but its state does not begin with
        // "TSTP".
        WriteBytes(Path("rejected.state"), StateFileBytes(pluginName, {'X', 'X', 'X', 'X', 0, 0, 0, 0}));
        WriteBytes(Path("empty.state"), {});
    }

    // Only whole arguments equal to "{plugin}" or "{noexport}" are replaced, and "{dir}/" only as
    // a prefix. For example, "{dir}/x.wav" becomes folder_/x.wav by cutting the 6-character
    // prefix, while "--state={dir}/a" stays as it is.
    std::vector<std::string> Fill(const std::vector<std::string>& arguments) const {
        std::vector<std::string> filled;
        for (std::string argument : arguments) {
            // The argument is taken by value so that it can be rewritten in place.
            if (argument == "{plugin}")
                argument = plugin_;
            else if (argument == "{noexport}")
                argument = noExport_;
            else if (argument.rfind("{dir}/", 0) == 0)
                argument = Path(argument.substr(6)).string();
            filled.push_back(argument);
        }
        return filled;
    }
};

TEST_F(HostErrors, EveryBadInputGivesOneLineAndNonZeroExit) {
    const std::vector<BadInput> cases = {
        {"no command", {}, 2},
        {"unknown command", {"play", "{plugin}"}, 2},
        {"render without plug-in", {"render", "-o", "{dir}/x.wav"}, 2},
        {"render without output", {"render", "{plugin}"}, 2},
        {"two plug-ins", {"render", "{plugin}", "{plugin}", "-o", "{dir}/x.wav"}, 2},
        {"unknown option", {"render", "{plugin}", "-o", "{dir}/x.wav", "--loud"}, 2},
        {"option of another command", {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--tempo", "90"}, 2},
        {"missing value", {"render", "{plugin}", "-o", "{dir}/x.wav", "--tempo"}, 2},
        {"tempo not a number", {"render", "{plugin}", "-o", "{dir}/x.wav", "--tempo", "fast"}, 2},
        {"tempo zero", {"render", "{plugin}", "-o", "{dir}/x.wav", "--tempo=0"}, 2},
        {"tempo with trailing text", {"render", "{plugin}", "-o", "{dir}/x.wav", "--tempo", "120bpm"}, 2},
        {"negative seconds", {"render", "{plugin}", "-o", "{dir}/x.wav", "--seconds", "-1"}, 2},
        {"zero seconds", {"render", "{plugin}", "-o", "{dir}/x.wav", "--seconds", "0"}, 2},
        {"seconds not finite", {"render", "{plugin}", "-o", "{dir}/x.wav", "--seconds", "inf"}, 2},
        {"rate too low", {"render", "{plugin}", "-o", "{dir}/x.wav", "--rate", "100"}, 2},
        {"block zero", {"render", "{plugin}", "-o", "{dir}/x.wav", "--block", "0"}, 2},
        {"block huge", {"render", "{plugin}", "-o", "{dir}/x.wav", "--block", "99999999999"}, 2},
        {"preview width zero", {"preview", "{plugin}", "-o", "{dir}/x.png", "--width", "0"}, 2},
        {"pointer without a comma", {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--pointer", "180"}, 2},
        {"pointer left of the editor", {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--pointer=-1,5"}, 2},
        {"pointer far beyond it", {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--pointer", "5,4096"}, 2},
        {"pointer with trailing text",
         {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--pointer", "5,5,5"},
         2},
        {"pointer for another command", {"render", "{plugin}", "-o", "{dir}/x.wav", "--pointer", "5,5"}, 2},
        {"flag with a value", {"render", "{plugin}", "-o", "{dir}/x.wav", "--verbose=yes"}, 2},
        {"empty output name", {"render", "{plugin}", "-o", ""}, 2},
        {"missing plug-in file", {"render", "{dir}/nothing.so", "-o", "{dir}/x.wav"}, 1},
        {"not a library", {"render", "{dir}/notalib.so", "-o", "{dir}/x.wav"}, 1},
        {"a folder", {"render", "{dir}/folder.so", "-o", "{dir}/x.wav"}, 1},
        {"library without the export", {"render", "{noexport}", "-o", "{dir}/x.wav"}, 1},
        {"missing state file", {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/none.state"}, 1},
        {"state file is a folder",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/folder.so"},
         1},
        {"empty state file", {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/empty.state"}, 1},
        {"garbage state file",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/garbage.state"},
         1},
        {"truncated state file",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/truncated.state"},
         1},
        {"another plug-in's state",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/other.state"},
         1},
        {"state the plug-in rejects",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--state", "{dir}/rejected.state"},
         1},
        {"bad state for preview",
         {"preview", "{plugin}", "-o", "{dir}/x.png", "--state", "{dir}/garbage.state"},
         1},
        {"bad state for screenshot",
         {"screenshot", "{plugin}", "-o", "{dir}/x.png", "--state", "{dir}/other.state"},
         1},
        {"bad state for edit", {"edit", "{plugin}", "--state", "{dir}/none.state"}, 1},
        {"output folder missing",
         {"render", "{plugin}", "-o", "{dir}/no/such/x.wav", "--seconds", "0.01"},
         1},
        {"state output folder missing",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--seconds", "0.01", "--save-state", "{dir}/no/x.state"},
         1},
        {"preview output folder missing", {"preview", "{plugin}", "-o", "{dir}/no/x.png"}, 1},
        {"render shorter than a sample",
         {"render", "{plugin}", "-o", "{dir}/x.wav", "--seconds", "0.000001"},
         1},
    };
    // Each row runs tonahost on its own, and the trace names the row that failed.
    for (const BadInput& row : cases) {
        SCOPED_TRACE(row.what);
        ExpectOneLineError(Host(Fill(row.arguments)), row.exitCode);
    }
}

// The run fails on another plug-in's state while an output file is named; no x.wav may be left
// afterwards.
TEST_F(HostErrors, AFailedRenderLeavesNoOutputFileBehind) {
    const auto result =
        Host({"render", plugin_, "-o", Path("x.wav").string(), "--state", Path("other.state")});
    ExpectOneLineError(result, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("x.wav")));
}

// TONAHOST_TEST_FAIL_SAVE=1 makes the save fail, as the expected exit code 1 shows. The old bytes
// must survive, and no good.state.tmp may remain.
TEST_F(HostErrors, AFailedSaveKeepsTheOldStateFile) {
    const auto before = ReadBytes(Path("good.state"));
    const auto result = Host({"render", plugin_, "-o", Path("x.wav").string(), "--seconds", "0.01",
                              "--save-state", Path("good.state").string()},
                             {{"TONAHOST_TEST_FAIL_SAVE", "1"}});
    ExpectOneLineError(result, 1);
    EXPECT_EQ(ReadBytes(Path("good.state")), before);
    EXPECT_FALSE(std::filesystem::exists(Path("good.state.tmp")));
}

TEST_F(HostErrors, EveryCommandHasHelp) {
    // Each command's help must exit 0, begin its standard output with "usage: tonahost <command>",
    // and write nothing to standard error.
    for (const std::string command : {"render", "preview", "screenshot", "edit"}) {
        SCOPED_TRACE(command);
        const auto result = Host({command, "--help"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output.rfind("usage: tonahost " + command, 0), 0u) << result.output;
        EXPECT_EQ(result.errors, "");
    }
    // The general help only has to mention render somewhere in its output.
    const auto general = Host({"--help"});
    EXPECT_EQ(general.exitCode, 0);
    EXPECT_NE(general.output.find("render"), std::string::npos);
}

} // namespace
