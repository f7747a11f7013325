// A host process that ends with the drum machine still loaded, as many hosts do, or after unloading it: the
// process exits cleanly, whatever the DirectDraw setting, and the library's end has written its profile.
#include "CaseNames.h"
#include "plugin_rig.h"
#include "tests/host/ProcessRunner.h"
#include "tests/platform/temp_folder.h"

using namespace drumrig;

namespace {

struct ExitCase {
    const char* name;
    int useDirectDraw;
    const char* ending; // "return": main returns with the library loaded; "dlclose": it is unloaded first
};

using casenames::PrintTo;

class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, EndsCleanlyWithTheProfileWritten) {
    const ExitCase& row = GetParam();
    TempFolder config;
    // No [Path] section yet: only the library's end writes one.
    config.Write("Tamboro.INI", "[Options]\r\nUseDirectDraw=" + std::to_string(row.useDirectDraw) + "\r\n");

    const ProcessResult run =
        RunProcess(EXIT_HOST_PATH, {(FixtureFolder() / "Tamboro.Syn").string(), config.Path(), row.ending});

    EXPECT_EQ(run.signal, 0) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string profile = config.Read("Tamboro.INI");
    EXPECT_NE(profile.find("UseDirectDraw=" + std::to_string(row.useDirectDraw)), std::string::npos)
        << profile;
    for (const char* key : {"Wave-Path=", "Setup-Path=", "MIDI-Path="})
        EXPECT_NE(profile.find(key), std::string::npos) << key << " missing from\n" << profile;
}

const ExitCase kExitCases[] = {
    {"ReturnsFromMainWithDirectDrawOn", 1, "return"},
    {"ReturnsFromMainWithDirectDrawOff", 0, "return"},
    {"UnloadsFirstWithDirectDrawOn", 1, "dlclose"},
    {"UnloadsFirstWithDirectDrawOff", 0, "dlclose"},
};

INSTANTIATE_TEST_SUITE_P(Library, ProcessExit, ::testing::ValuesIn(kExitCases), casenames::RowName());

} // namespace
