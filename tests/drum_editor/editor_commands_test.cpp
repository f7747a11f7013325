// The editor window's options menu and commands, files dropped on it, and what it does with nothing bound,
// with a stored setup-list index outside the list and with host hooks called from another thread.
#include <atomic>
#include <fstream>
#include <thread>

#include "ScratchFolder.h"
#include "editor_rig.h"
#include "platform/dialogs.h"
#include "platform/menu.h"

using namespace editorrig;
namespace fs = std::filesystem;

namespace {

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Put(std::ofstream& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// A short 44100 Hz mono 16-bit PCM file in the folder.
fs::path WriteDropWave(const fs::path& folder) {
    const fs::path path = folder / "drop.wav";
    const unsigned samples = 2000;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, 44100, 4);
    Put(out, 88200, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, samples * 2, 4);
    for (unsigned i = 0; i < samples; ++i)
        Put(out, (i % 40) < 20 ? 9000u : unsigned(-9000), 2);
    return path;
}

class CommandTest : public EditorTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenEditor(false));
        instance = std::make_unique<TestInstance>();
        editor->AttachController(&instance->Controller());
        editor->AttachSetup(&instance->Setup());
        Screen();
    }
    void TearDown() override {
        platform::SetPopupMenuHandler({});
        platform::SetDialogHandler({});
        platform::SetFileDialogHandler({}); // a test's handler may hold its locals
        if (editor) {
            editor->AttachController(nullptr);
            editor->AttachSetup(nullptr);
        }
        EditorTest::TearDown();
        instance.reset();
    }
    // Opens the options menu and picks the command; answers what the menu showed.
    platform::PopupMenuRequest Choose(UINT command) {
        platform::PopupMenuRequest shown;
        platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) {
            shown = request;
            return command;
        });
        Click(Centre(LayoutRect("optionSwitch")));
        Screen();
        return shown;
    }
    static bool Ticked(const platform::PopupMenuRequest& menu, UINT id) {
        for (const platform::MenuItemInfo& item : menu.items)
            if (item.id == id)
                return (item.flags & MF_CHECKED) != 0;
        ADD_FAILURE() << "no item " << id;
        return false;
    }

    std::unique_ptr<TestInstance> instance;
};

TEST_F(CommandTest, TheMetronomeItemShowsAndSwitchesTheMetronome) {
    std::atomic<int>& metronome = instance->Controller().Engine()->metronomeSwitch;
    ASSERT_EQ(metronome.load(), 1);
    EXPECT_TRUE(Ticked(Choose(ID_METRONOM), ID_METRONOM));
    EXPECT_EQ(metronome.load(), 0);
    EXPECT_FALSE(Ticked(Choose(ID_METRONOM), ID_METRONOM));
    EXPECT_EQ(metronome.load(), 1);
    const platform::PopupMenuRequest shown = Choose(0);
    const RECT button = LayoutRect("optionSwitch");
    EXPECT_EQ(shown.position.x, ToScreen(POINT{button.right, button.top}).x);
    EXPECT_EQ(shown.position.y, ToScreen(POINT{button.right, button.top}).y);
    EXPECT_EQ(metronome.load(), 1);
}

TEST_F(CommandTest, AboutShowsItsDialogAndClearEmptiesThePattern) {
    std::vector<int> dialogs;
    platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        dialogs.push_back(request.templateId);
        return IDOK;
    });
    Choose(ID_APP_ABOUT);
    EXPECT_EQ(dialogs, std::vector<int>{112});

    CPatternModel& model = editor->Model();
    GridNote* note = model.AddNote(0, 24, 0, 0, 100);
    ASSERT_NE(note, nullptr);
    model.Select(note, 0, 0);
    model.CommitAll(0);
    ASSERT_GT(instance->Setup().sequencer.count, 0u);
    Choose(ID_CLEAR_RHYTHM);
    EXPECT_EQ(instance->Setup().sequencer.count, 0u);
    EXPECT_EQ(model.GetEventCount(), 0);
}

// Without its items (their separator picture cannot be loaded) the options menu still opens, empty.
TEST_F(CommandTest, TheOptionsMenuOpensEmptyWhenItsItemsCannotBeLoaded) {
    const ResourceHidden noSeparator(SkinFolderFor(SIZE{804, 600}).module, 340);
    bool shown = false;
    std::size_t items = 99;
    platform::SetPopupMenuHandler([&](const platform::PopupMenuRequest& request) {
        shown = true;
        items = request.items.size();
        return UINT(0);
    });
    Click(Centre(LayoutRect("optionSwitch")));
    Screen();
    EXPECT_TRUE(shown);
    EXPECT_EQ(items, 0u);
}

// A rhythm exported and imported again through the menu comes back, and the editor shows it: the grid's
// notes and the four-bar length an import gives.
TEST_F(CommandTest, ARhythmExportedAndImportedAgainIsShown) {
    const testsupport::ScratchFolder folder("drum_editor_rhythm");
    const fs::path rhythm = folder / "rhythm.mid";
    platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) {
        return platform::FileDialogAnswer{true, rhythm.string(), 0};
    });
    CPatternModel& model = editor->Model();
    PutNotes(model, {0, 5}, false);
    Choose(ID_EXPORT_RHYTHM);
    ASSERT_TRUE(fs::exists(rhythm));
    Choose(ID_CLEAR_RHYTHM);
    ASSERT_EQ(model.GetEventCount(), 0);
    Choose(ID_IMPORT_RHYTHM);
    EXPECT_EQ(model.GetRow(0).size(), 1u);
    EXPECT_EQ(model.GetRow(5).size(), 1u);
    EXPECT_EQ(instance->Setup().info.loopLength, 6144u);
    EXPECT_TRUE(dynamic_cast<CSkinSwitch&>(*editor->ControlOf("barFour")).state);
    EXPECT_EQ(editor->GetGrid()->GetLastTick(), 6143);
    EXPECT_EQ(instance->Setup().info.modified, 1u);
}

// The row under the point of a drop in the name list or the grid gets the file; a drop elsewhere does
// nothing. The 24-pixel rows of the test skin put row r at top + 24 r.
TEST_F(CommandTest, ADroppedFileGoesToTheSplitOfItsRow) {
    const testsupport::ScratchFolder folder("drum_editor_drop");
    const fs::path wave = WriteDropWave(folder.Path());
    const RECT names = LayoutRect("trackNameWnd");
    const RECT grid = LayoutRect("editWnd");
    struct Case {
        const char* shows;
        POINT at;
        int split; // -1: no split gets it
    } cases[] = {
        {"first row of the name list", {names.left + 5, names.top}, 0},
        {"last pixel row of the name list", {names.left + 5, names.bottom - 1}, 15},
        {"a row of the grid", {grid.left + 100, grid.top + 24 * 7 + 3}, 7},
        {"outside both", {5, 590}, -1},
    };
    for (const Case& c : cases) {
        for (Split& split : instance->Setup().splits)
            split.wavePath[0] = '\0';
        instance->Setup().info.modified = 0;
        editor->DropFileAt(wave.c_str(), c.at.x, c.at.y);
        platform::PumpMessages();
        for (int i = 0; i < kSplitRows; ++i)
            EXPECT_EQ(std::string(instance->Setup().splits[i].wavePath) == wave.string(), i == c.split)
                << c.shows << ", split " << i;
        EXPECT_EQ(instance->Setup().info.modified, c.split >= 0 ? 1u : 0u) << c.shows;
    }
}

TEST_F(CommandTest, AStoredListIndexOutsideTheListLoadsNothing) {
    TestInstance other;
    for (LONG index : {LONG(0), LONG(5), LONG(-7)}) {
        other.Setup().info.setupListIndex = index;
        other.Setup().info.modified = 0;
        editor->AttachSetup(nullptr);
        editor->AttachController(&other.Controller());
        editor->AttachSetup(&other.Setup());
        EXPECT_EQ(other.Setup().setupPath[0], '\0') << index;
        Screen();
    }
    editor->AttachSetup(nullptr);
    editor->AttachController(&instance->Controller());
}

// The host hooks may come from any thread: they only mark the cursor, and the window's thread draws it.
TEST_F(CommandTest, HostHooksFromAnotherThreadReachTheWindowsThread) {
    SetupState& setup = instance->Setup();
    std::thread host([&] {
        editor->OnHostStart(&setup);
        for (int tick = 0; tick <= 384; tick += 96) {
            setup.sequencer.position = double(tick);
            editor->UpdatePlayCursor(&setup);
        }
    });
    host.join();
    EXPECT_EQ(WhiteColumns(Screen()), std::vector<int>{TickX(384, 0, 1535)});
    std::thread stop([&] { editor->OnHostStop(&setup); });
    stop.join();
    EXPECT_EQ(WhiteColumns(Screen()), std::vector<int>{TickX(0, 0, 1535)});
}

// A drop comes on the host's thread while the window's thread paints: the file is loaded there, and what
// the window shows of it is done on the window's thread (ThreadSanitizer build).
TEST_F(CommandTest, AFileDroppedFromTheHostsThreadIsShownByTheWindowsThread) {
    const testsupport::ScratchFolder folder("drum_editor_drop");
    const fs::path wave = WriteDropWave(folder.Path());
    const RECT names = LayoutRect("trackNameWnd");
    instance->Setup().info.modified = 0;
    std::atomic<bool> dropped{false};
    std::thread host([&] {
        editor->DropFileAt(wave.c_str(), names.left + 5, names.top + 24 * 3 + 5);
        dropped = true;
    });
    while (!dropped) {
        ::InvalidateRect(editor->GetSafeHwnd(), &names, TRUE);
        platform::PumpMessages();
    }
    host.join();
    Screen();
    EXPECT_EQ(std::string(instance->Setup().splits[3].wavePath), wave.string());
    EXPECT_EQ(instance->Setup().info.modified, 1u);
    EXPECT_EQ(editor->SelectedSplit(), 0);
    EXPECT_TRUE(editor->IsFocused());
}

// The host renders an instance on its audio thread while the window's thread shows it and shows another:
// the loop length the window hands over and the binding the render's hook reads are never raced
// (ThreadSanitizer build).
TEST_F(CommandTest, AnInstanceShownWhileTheHostRendersIt) {
    TestInstance rendered;
    rendered.Setup().info.modified = 1; // no kit to load from the list
    rendered.Setup().info.loopLength = 3072;
    std::vector<short> samples(256);
    HostRecord record{};
    record.wfFormat = PCMWAVEFORMAT{{1, 1, 44100, 88200, 2}, 16};
    record.fTempo = 120.0f;
    record.lpBuffer = samples.data();
    record.nSamples = LONG(samples.size());
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (LONG block = 0; !done; ++block) {
            record.nPosition = block * record.nSamples;
            editor->UpdatePlayCursor(&rendered.Setup());
            rendered.Controller().Render(&record);
        }
    });
    for (int i = 0; i < 10; ++i) {
        editor->AttachController(&rendered.Controller());
        editor->AttachSetup(&rendered.Setup());
        Screen();
        editor->AttachController(&instance->Controller());
        editor->AttachSetup(&instance->Setup());
        Screen();
    }
    done = true;
    audio.join();
    EXPECT_EQ(rendered.Setup().info.loopLength, 3072u);
}

// With its instance closed the window stays usable: switches, lists and zoom still work and nothing is
// written anywhere.
TEST_F(EditorTest, ControlsWorkWithNothingBound) {
    OpenEditor(true);
    for (const char* name : {"barTwo", "barFour", "linkSwitch", "playSwitch", "recSwitch", "stopBtn",
                             "randVolBtn", "randRythBtn", "zoomInBtn", "zoomOutBtn", "panKnob",
                             "volumeSlider", "trackNameWnd", "drumSets", "pitchBtn"})
        Click(Centre(LayoutRect(name)));
    const RECT grid = LayoutRect("editWnd");
    Click(POINT{grid.left + 40, grid.top + 30});
    editor->DropFileAt("/nonexistent.wav", grid.left + 3, grid.top + 3);
    editor->SetFocus();
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    Screen();
    EXPECT_EQ(editor->Setup(), nullptr);
    EXPECT_EQ(editor->GetGrid()->GetLastTick(), 6143);
    EXPECT_GT(editor->View().endTick, editor->View().startTick);
}

} // namespace
