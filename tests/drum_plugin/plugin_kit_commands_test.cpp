// Load DrumKit, Save DrumKit and Import Rhythm end to end: the host opens and shows an instance through the
// export, the user clicks the options button, picks the command and a file (menu and file dialog scripted),
// and the instance, the kit list and the next dialog show what the command did.
#include <filesystem>

#include "ScratchFolder.h"
#include "drummachine/menu/OptionsMenu.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "plugin_rig.h"

using namespace drumrig;
namespace fs = std::filesystem;

namespace {

class DrumCommandsTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    Plugin plugin;
    std::unique_ptr<HostRecord> record = MakeRecord();
    const fs::path setups = FixtureFolder() / "Tamboro";
    std::vector<platform::FileDialogRequest> dialogs;
    std::string chosenFile; // what the user picks in the file dialog; empty: cancel
    fs::path savedKit;      // a kit saved into the setups folder, which the other tests must not find there

    void SetUp() override {
        platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
            dialogs.push_back(request);
            return platform::FileDialogAnswer{!chosenFile.empty(), chosenFile, 0};
        });
        ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
        ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1); // the first kit of the list loads
        platform::PumpMessages();
    }
    void TearDown() override {
        plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
        if (!savedKit.empty())
            fs::remove(savedKit);
        platform::SetFileDialogHandler({});
        platform::SetPopupMenuHandler({});
    }

    void Click(HWND editor, POINT client) {
        ClientToScreen(editor, &client);
        platform::InjectMouseMove(client);
        platform::InjectMouseButton(platform::MouseButton::Left, true, client);
        platform::InjectMouseButton(platform::MouseButton::Left, false, client);
        platform::PumpMessages();
    }
    // The user opens the options menu and picks the command, then picks chosen in the file dialog.
    void Choose(UINT command, const fs::path& chosen) {
        chosenFile = chosen.string();
        platform::SetPopupMenuHandler([command](const platform::PopupMenuRequest&) { return command; });
        Click(record->hwndEditor, Centre(kOptionSwitch));
    }
    // The user opens the kit list in the editor shown for the record and picks the row.
    void ChooseKit(HostRecord& shown, int row) {
        Click(shown.hwndEditor, Centre(kDrumSets));
        const int rowHeight = kDrumSets.bottom - kDrumSets.top;
        Click(shown.hwndEditor,
              POINT{kDrumSets.left + 5, kDrumSets.bottom + row * rowHeight + rowHeight / 2});
    }
    bool Sounds(HostRecord& played) {
        EXPECT_EQ(plugin.Call(SYNOP_START, &played), 1);
        bool sounded = false;
        for (int block = 0; block < 8 && !sounded; ++block)
            for (short sample : RenderStereo(plugin, played, block * 1024, 1024))
                sounded |= sample != 0;
        plugin.Call(SYNOP_STOP, &played);
        return sounded;
    }
};

TEST_F(DrumCommandsTest, LoadDrumKitLoadsTheChosenKitAndTheNextDialogStartsInItsFolder) {
    const SetupState& setup = StateOf(*record);
    ASSERT_STREQ(setup.setupName, "Basic Kit.tsq");
    const testsupport::ScratchFolder elsewhere("drum_kits");
    const fs::path& folder = elsewhere.Path();
    fs::copy_file(setups / "Crunch Kit.tsq", folder / "Crunch Kit.tsq");

    Choose(ID_LOAD_DRUMKIT, folder / "Crunch Kit.tsq");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "\xC3\x96"
                                "ffnen");
    ASSERT_FALSE(dialogs[0].filters.empty());
    EXPECT_EQ(dialogs[0].filters[0], (std::pair<std::string, std::string>{"Tamboro Files (*.TSQ)", "*.TSQ"}));
    EXPECT_EQ(dialogs[0].initialFile, "Basic Kit.tsq") << "the name of the kit the instance has";
    EXPECT_STREQ(setup.setupName, "Crunch Kit.tsq");
    EXPECT_EQ(fs::path(setup.setupPath), folder / "Crunch Kit.tsq");
    EXPECT_FLOAT_EQ(float(setup.splits[0].tune), -3.0f) << "the crunch kit's kick";
    EXPECT_EQ(setup.splits[0].waveState, WAVE_STATE_LOADED);
    EXPECT_TRUE(Sounds(*record));

    Choose(ID_LOAD_DRUMKIT, ""); // cancelled: nothing changes
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].initialFolder, folder.string() + "/");
    EXPECT_EQ(dialogs[1].initialFile, "Crunch Kit.tsq");
    EXPECT_STREQ(setup.setupName, "Crunch Kit.tsq");
}

TEST_F(DrumCommandsTest, SaveDrumKitWritesTheKitAndTheKitListOffersItInItsPlace) {
    // The host drops a wave on split 3 of the shown instance; the user saves the kit under a typed name that
    // sorts between the two kits there are.
    const fs::path drop = FixtureFolder() / "drop.wav";
    std::snprintf(record->szDropFile, sizeof record->szDropFile, "%s", drop.c_str());
    record->xDrop = kNameList.left + 5;
    record->yDrop = kNameList.top + 3 * kRowHeight + 5;
    ASSERT_EQ(plugin.Call(SYNOP_DROP_FILE, record.get()), 1);
    ASSERT_EQ(fs::path(StateOf(*record).splits[3].wavePath), drop);
    savedKit = setups / "Beat Kit.tsq";

    Choose(ID_SAVE_DRUMKIT, setups / "Beat Kit");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "Speichern unter");
    EXPECT_EQ(dialogs[0].initialFile, "Basic Kit.tsq");
    EXPECT_TRUE(fs::exists(savedKit));
    EXPECT_STREQ(StateOf(*record).setupName, "Beat Kit.tsq");
    EXPECT_EQ(StateOf(*record).info.setupListIndex, 1) << "the list entry of the kit the instance now has";

    // The kit list of the editor, shown for another instance, offers the saved kit in its sorted place.
    auto other = MakeRecord(2);
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, other.get()), 1);
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, other.get()), 1);
    EXPECT_STREQ(StateOf(*other).setupName, "Basic Kit.tsq");
    ChooseKit(*other, 2);
    EXPECT_STREQ(StateOf(*other).setupName, "Crunch Kit.tsq");
    ChooseKit(*other, 1);
    EXPECT_STREQ(StateOf(*other).setupName, "Beat Kit.tsq");
    EXPECT_EQ(fs::path(StateOf(*other).splits[3].wavePath), drop);
    EXPECT_TRUE(Sounds(*other));

    plugin.Call(SYNOP_CLOSE_INSTANCE, other.get());
}

TEST_F(DrumCommandsTest, ImportRhythmReplacesThePatternAndTheNextDialogStartsInItsFolder) {
    const testsupport::ScratchFolder rhythms("drum_rhythms");
    const fs::path file = rhythms / "groove.mid";
    // Channel 10, as drum rhythms come; key 70 lies outside the splits.
    WriteMidiFile(file, {{0, 37}, {384, 70}, {768, 40}}, 9);

    Choose(ID_IMPORT_RHYTHM, file);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].title, "Open MIDI File");
    ASSERT_FALSE(dialogs[0].filters.empty());
    EXPECT_EQ(dialogs[0].filters[0], (std::pair<std::string, std::string>{"MID Files", "*.mid"}));
    const PatternSequencer& sequencer = StateOf(*record).sequencer;
    ASSERT_EQ(sequencer.count, 4u) << "two notes, each on and off";
    const BYTE keys[] = {37, 37, 40, 40};
    for (DWORD i = 0; i < sequencer.count; ++i) {
        EXPECT_EQ(sequencer.events[i].data1, keys[i]) << i;
        EXPECT_EQ(sequencer.events[i].status & 0x0F, 0) << i;
    }
    EXPECT_TRUE(Sounds(*record));

    Choose(ID_IMPORT_RHYTHM, "");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].initialFolder, rhythms.Path().string() + "/");
    EXPECT_EQ(sequencer.count, 4u);
}

} // namespace
