// What the library does at load and unload: start-up warnings for missing skin files, the profile it writes,
// and the sorted list of setup files whose first entry a new instance's kit comes from.
#include <fstream>
#include <sstream>

#include "plugin_rig.h"

using namespace drumrig;
namespace fs = std::filesystem;

namespace {

// A folder with the module and the given kits (copies of one fixture kit), no skin files.
fs::path BareFolder(const std::vector<std::string>& kitNames) {
    static int serial = 0;
    const fs::path folder = FixtureFolder() / ("bare" + std::to_string(++serial));
    fs::create_directories(folder / "Tamboro");
    fs::copy_file(FixtureFolder() / "Tamboro.Syn", folder / "Tamboro.Syn");
    fs::path kit;
    for (const auto& entry : fs::directory_iterator(FixtureFolder() / "Tamboro"))
        if (entry.path().extension() == ".tsq")
            kit = entry.path();
    for (const std::string& name : kitNames)
        fs::copy_file(kit, folder / "Tamboro" / name);
    return folder;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DrumApplicationTest, WarnsOncePerMissingSkinFileAndStillWorks) {
    MessageBoxSpy boxes;
    const fs::path folder = BareFolder({});
    {
        Plugin plugin(folder);
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"ini file not found", "background bitmap not found",
                                                         "knob bitmap not found"}));
        auto record = MakeRecord();
        EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
        EXPECT_EQ(StateOf(*record).info.loopLength, 1536u) << "no default pattern: one bar, empty";
        EXPECT_EQ(StateOf(*record).sequencer.count, 0u);
        EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_CLOSE_INSTANCE, record.get()), 1);
    }
    // Unloading wrote the folders, and the start wrote the DirectDraw switch it read.
    const std::string profile = ReadText(FixtureFolder() / "config" / "Tamboro.INI");
    EXPECT_NE(profile.find("UseDirectDraw=1"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Wave-Path="), std::string::npos) << profile;
    EXPECT_NE(profile.find("Setup-Path="), std::string::npos) << profile;
    EXPECT_NE(profile.find("MIDI-Path="), std::string::npos) << profile;
}

TEST(DrumApplicationTest, NewInstanceGetsTheFirstKitInCaseInsensitiveOrder) {
    MessageBoxSpy boxes;
    Plugin plugin(BareFolder({"b.tsq", "c.tsq", "A.tsq"}));
    auto record = MakeRecord();
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
    EXPECT_STREQ(StateOf(*record).setupName, "A.tsq");
    EXPECT_EQ(plugin.Call(SYNOP_CLOSE_INSTANCE, record.get()), 1);
}

} // namespace
