// The drum machine through tonahost beside content folders that hold hostile entries: a FIFO or a link to a
// device that reads zeros without end as a kit in the setups folder, as the default pattern, as the skin
// layout or as a skin bitmap. Open, render and screenshot still end promptly (a run that waits is killed),
// and such a kit is not listed, so the first show loads a real one. Skipped where the drum machine is not
// built.

#include "CaseNames.h"
#include "HostileFiles.h"
#include "tests/host/HostTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct HostileContent {
    const char* name;
    const char* entry; // below the plug-in's folder; an entry already there is replaced
    void (*make)(const std::string& path);
};

using casenames::PrintTo;

const HostileContent kHostileContent[] = {
    {"EndlessKit", "Tamboro/0 endless.tsq", hostile::LinkToEndlessDevice},
    {"FifoKit", "Tamboro/0 fifo.tsq", hostile::MakeFifo},
    {"FifoDefaultPattern", "Tamboro/default.mid", hostile::MakeFifo},
    {"EndlessDefaultPattern", "Tamboro/default.mid", hostile::LinkToEndlessDevice},
    {"FifoSkinLayout", "init/tmsurface.ini", hostile::MakeFifo},
    {"FifoSkinBitmap", "init/Tamboro_bg.bmp", hostile::MakeFifo},
};

class DrumMachineHostileFiles : public HostTest, public ::testing::WithParamInterface<HostileContent> {
  protected:
    // tonahost, killed when it has not ended within a minute (timeout answers 137 then).
    ProcessResult HostWithin(const std::vector<std::string>& arguments) const {
        std::vector<std::string> timed = {"-s", "KILL", "60", TONAHOST_PATH};
        timed.insert(timed.end(), arguments.begin(), arguments.end());
        return RunProcess("/usr/bin/timeout", timed, {{"XDG_CONFIG_HOME", Path("config").string()}});
    }
};

TEST_P(DrumMachineHostileFiles, OpenRenderAndScreenshotEndPromptly) {
#ifndef TAMBORO_PATH
    GTEST_SKIP() << "the drum machine is not built";
#else
    // The plug-in with its content, as the build lays it out.
    const fs::path built = fs::path(TAMBORO_PATH).parent_path();
    const fs::path plugin = Path("out") / "Tamboro.Syn";
    fs::create_directories(Path("out"));
    fs::copy_file(TAMBORO_PATH, plugin);
    for (const char* folder : {"init", "Tamboro"})
        fs::copy(built / folder, Path("out") / folder, fs::copy_options::recursive);
    const fs::path entry = Path("out") / GetParam().entry;
    fs::remove(entry);
    GetParam().make(entry.string());

    const ProcessResult render =
        HostWithin({"render", plugin.string(), "-o", Path("drums.wav").string(), "--seconds", "1"});
    EXPECT_EQ(render.exitCode, 0) << render.errors;
    const ProcessResult screenshot =
        HostWithin({"screenshot", plugin.string(), "-o", Path("editor.png").string()});
    EXPECT_EQ(screenshot.exitCode, 0) << screenshot.errors;
    EXPECT_EQ(screenshot.errors.find("Error while loading file"), std::string::npos) << screenshot.errors;
#endif
}

INSTANTIATE_TEST_SUITE_P(Entries, DrumMachineHostileFiles, ::testing::ValuesIn(kHostileContent),
                         casenames::RowName());

} // namespace
