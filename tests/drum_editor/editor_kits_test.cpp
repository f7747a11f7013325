// The editor window and the drum kits: choosing a kit in the list, loading and saving one through the options
// menu, the host loading a state, and a setups folder with more kits than fit under the list box. The kit
// files are written by the engine itself into the skin folder's setups folder and removed afterwards.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <system_error>

#include "ScratchFolder.h"
#include "editor_rig.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "platform/mmio.h"

using namespace editorrig;
namespace fs = std::filesystem;

namespace {

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The files are removed when the object goes, also when an assertion stopped the test: the setups folder is
// the skin folder's, and every later test of the process lists it.
class FilesRemoved {
  public:
    FilesRemoved() = default;
    FilesRemoved(const FilesRemoved&) = delete;
    FilesRemoved& operator=(const FilesRemoved&) = delete;
    ~FilesRemoved() {
        std::error_code ignored;
        for (const fs::path& path : paths)
            fs::remove(path, ignored);
    }
    std::vector<fs::path> paths;
};

// A kit whose 16 splits are named "<prefix> <n>", saved by an engine.
void WriteKit(const fs::path& path, const char* prefix) {
    TestInstance maker;
    for (int i = 0; i < kSplitRows; ++i)
        std::snprintf(maker.Setup().splits[i].name, sizeof maker.Setup().splits[i].name, "%s %d", prefix, i);
    ASSERT_EQ(maker.Controller().Engine()->SaveSetupFile(path.c_str()), 1) << path;
}

class KitTest : public EditorTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenEditor(false));
        setups = app->SetupsFolder();
        for (const char* kit : {"Alpha.tsq", "Beta.tsq", "Delta.tsq"})
            kitFiles.paths.push_back(setups / kit);
        WriteKit(setups / "Alpha.tsq", "Alpha");
        WriteKit(setups / "Beta.tsq", "Beta");
        Rescan();
        instance = std::make_unique<TestInstance>();
        Show(*instance);
    }
    void TearDown() override {
        platform::SetPopupMenuHandler({});
        platform::SetFileDialogHandler({});
        if (editor)
            Hide();
        EditorTest::TearDown();
        instance.reset();
    }
    void Rescan() {
        app->ScanSetups(app->SetupsFolder().c_str());
        editor->FillDrumSetsList();
    }
    void Show(TestInstance& shown) {
        editor->AttachController(&shown.Controller());
        editor->AttachSetup(&shown.Setup());
        Screen();
    }
    void Hide() {
        editor->AttachController(nullptr);
        editor->AttachSetup(nullptr);
    }
    CDropList& Kits() { return dynamic_cast<CDropList&>(*editor->ControlOf("drumSets")); }
    CNameList& Names() { return dynamic_cast<CNameList&>(*editor->ControlOf("trackNameWnd")); }
    // The names the list shows, all of them, when they all start with the same word.
    std::string ShownKitOfNames() {
        const std::string first = Names().GetCount() > 0 ? Names().GetText(0) : "";
        const std::string prefix = first.substr(0, first.find(' '));
        for (int i = 0; i < Names().GetCount(); ++i)
            if (Names().GetText(i) != prefix + " " + std::to_string(i))
                return "mixed names, row " + std::to_string(i) + ": " + Names().GetText(i);
        return prefix;
    }
    void ChooseInList(int item) {
        const RECT box = LayoutRect("drumSets");
        Click(Centre(box));
        const int rowHeight = LayoutSecondRect("drumSets").bottom - LayoutSecondRect("drumSets").top;
        Click(POINT{box.left + 5, box.bottom + item * rowHeight + rowHeight / 2});
        Screen();
    }
    // Opens the options menu, answers the file dialog with the path and picks the command.
    void RunWithFile(UINT command, const fs::path& path) {
        platform::SetFileDialogHandler([path](const platform::FileDialogRequest&) {
            return platform::FileDialogAnswer{true, path.string(), 0};
        });
        platform::SetPopupMenuHandler([command](const platform::PopupMenuRequest&) { return command; });
        Click(Centre(LayoutRect("optionSwitch")));
        Screen();
    }

    fs::path setups;
    FilesRemoved kitFiles; // the kits written or saved in the setups folder
    std::unique_ptr<TestInstance> instance;
};

TEST_F(KitTest, AFirstShowLoadsTheFirstListedKit) {
    EXPECT_EQ(ShownKitOfNames(), "Alpha");
    EXPECT_EQ(Kits().selection, 0);
    EXPECT_EQ(fs::path(instance->Setup().setupPath), setups / "Alpha.tsq");
}

// Choosing a kit loads it only when it is another file; the names are shown anew in any case, and the
// setup keeps where the kit stands in the list.
TEST_F(KitTest, ChoosingAKitInTheListLoadsItOnlyWhenItIsAnotherFile) {
    SetupState& setup = instance->Setup();
    ChooseInList(1);
    EXPECT_EQ(ShownKitOfNames(), "Beta");
    EXPECT_EQ(fs::path(setup.setupPath), setups / "Beta.tsq");
    EXPECT_EQ(setup.info.setupListIndex, 1);
    EXPECT_EQ(setup.info.modified, 1u);

    std::snprintf(setup.splits[4].name, sizeof setup.splits[4].name, "Edited");
    ChooseInList(1);
    EXPECT_EQ(std::string(setup.splits[4].name), "Edited") << "the same kit is not loaded again";
    EXPECT_EQ(Names().GetText(4), "Edited");
    EXPECT_EQ(setup.info.setupListIndex, 1);

    ChooseInList(0);
    EXPECT_EQ(ShownKitOfNames(), "Alpha");
    EXPECT_EQ(setup.info.setupListIndex, 0);
    EXPECT_EQ(Kits().selection, 0);
}

// A kit loaded through the dialog is what the editor shows, names and list box alike, and what it still holds
// after the editor was hidden and shown again.
TEST_F(KitTest, AKitLoadedThroughTheDialogIsShownAndKeptAtTheNextShow) {
    const testsupport::ScratchFolder folder("drum_editor_kit");
    const fs::path outside = folder / "Gamma.tsq";
    WriteKit(outside, "Gamma");
    struct Case {
        const char* shows;
        fs::path kit;
        const char* names;
        int selection; // -1: the box shows the file's name
    } cases[] = {
        {"a listed kit", setups / "Beta.tsq", "Beta", 1},
        {"a kit from elsewhere", outside, "Gamma", -1},
    };
    for (const Case& c : cases) {
        RunWithFile(ID_LOAD_DRUMKIT, c.kit);
        EXPECT_EQ(ShownKitOfNames(), c.names) << c.shows;
        EXPECT_EQ(Kits().selection, c.selection) << c.shows;
        if (c.selection == -1) {
            EXPECT_EQ(Kits().GetTitle(), c.kit.filename().string()) << c.shows;
        }
        Hide();
        Show(*instance);
        EXPECT_EQ(fs::path(instance->Setup().setupPath), c.kit) << c.shows;
        EXPECT_EQ(ShownKitOfNames(), c.names) << c.shows;
        EXPECT_EQ(Kits().selection, c.selection) << c.shows;
    }
}

// The kit saved under a new name joins the list, and the list box shows it there.
TEST_F(KitTest, AKitSavedThroughTheDialogIsShownInTheList) {
    RunWithFile(ID_SAVE_DRUMKIT, setups / "Delta.tsq");
    ASSERT_TRUE(fs::exists(setups / "Delta.tsq"));
    ASSERT_EQ(Kits().GetCount(), 3);
    EXPECT_EQ(instance->Setup().info.setupListIndex, 2);
    EXPECT_EQ(Kits().selection, 2);
    Hide();
    Show(*instance);
    EXPECT_EQ(fs::path(instance->Setup().setupPath), setups / "Delta.tsq");
    EXPECT_EQ(Kits().selection, 2);
}

// Files may grow to a few bytes only while the object lives, as on a full disk: a write past that fails.
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit before_{};
    void (*signal_)(int) = SIG_DFL;
};

// A kit save that fails once its file is made leaves nothing of it in the setups folder, and a kit saved
// over keeps what it held; the list then shows the kits the folder holds, so each row loads the kit it names.
TEST_F(KitTest, AFailedSaveLeavesTheFolderWholeAndTheListShowsIt) {
    kitFiles.paths.push_back(setups / "Aardvark.tsq");
    WriteKit(setups / "Aardvark.tsq", "Aardvark"); // saved meanwhile elsewhere: the list does not show it yet
    const std::set<fs::path> before{fs::directory_iterator(setups), fs::directory_iterator()};
    for (const char* kit : {"Broken.tsq", "Beta.tsq"}) {
        const FullDisk full;
        kitFiles.paths.push_back(setups / kit);
        kitFiles.paths.push_back(setups / (std::string(kit) + ".saving"));
        RunWithFile(ID_SAVE_DRUMKIT, setups / kit);
    }
    const std::set<fs::path> after{fs::directory_iterator(setups), fs::directory_iterator()};
    EXPECT_EQ(after, before);
    EXPECT_EQ(ShownKitOfNames(), "Alpha");
    ASSERT_EQ(Kits().GetCount(), 3);
    EXPECT_EQ(Kits().selection, 1) << "the kit shown keeps its own row";
    const struct {
        int row;
        const char* kit;
    } rows[] = {{0, "Aardvark"}, {2, "Beta"}};
    for (const auto& row : rows) {
        ChooseInList(row.row);
        ASSERT_EQ(Kits().selection, row.row);
        EXPECT_EQ(Kits().GetText(row.row), row.kit);
        EXPECT_EQ(ShownKitOfNames(), row.kit);
    }
}

// A state the host loads into the shown instance brings its own kit: the names and the list box follow.
TEST_F(KitTest, AStateLoadedByTheHostShowsItsKit) {
    TestInstance other;
    ASSERT_EQ(other.Controller().LoadSetup((setups / "Beta.tsq").c_str()), 1);
    other.Setup().info.setupListIndex = 1;
    HostRecord record{};
    record.hmmioState = mmioOpenMemory();
    ASSERT_EQ(other.Controller().SaveState(&record), 1);
    mmioSeek(record.hmmioState, 0, SEEK_SET);
    ASSERT_EQ(instance->Controller().LoadState(&record), 1);
    mmioClose(record.hmmioState, 0);
    editor->OnSetupReplaced(&instance->Setup());
    Screen();
    EXPECT_EQ(ShownKitOfNames(), "Beta");
    EXPECT_EQ(Kits().selection, 1);
}

// However many kits the setups folder holds (the list takes 64), the open list stays inside the window and
// each of its items can be chosen there.
TEST_F(EditorTest, EveryKitOfAFullListCanBeChosenInsideTheWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor(true));
    const fs::path setups = app->SetupsFolder();
    FilesRemoved kitFiles;
    for (int i = 0; i < 70; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Kit%02d.tsq", i);
        kitFiles.paths.push_back(setups / name);
        std::ofstream(kitFiles.paths.back()).put('\0');
    }
    app->ScanSetups(setups.c_str());
    editor->FillDrumSetsList();
    auto& kits = dynamic_cast<CDropList&>(*editor->ControlOf("drumSets"));
    const RECT box = LayoutRect("drumSets");
    const RECT row = LayoutSecondRect("drumSets");
    const int width = box.right - box.left;
    const int height = row.bottom - row.top;
    ASSERT_EQ(kits.GetCount(), 64);
    const RECT list = kits.GetOpenRect();
    EXPECT_GE(list.left, 0);
    EXPECT_GE(list.top, 0);
    EXPECT_LE(list.right, 804);
    EXPECT_LE(list.bottom, 600);

    std::set<int> chosen;
    for (int x = list.left + width / 2; x < list.right; x += width) {
        for (int y = list.top + height / 2; y < list.bottom; y += height) {
            kits.selection = -1;
            if (!kits.IsOpen())
                Click(Centre(box));
            ASSERT_TRUE(kits.IsOpen());
            Click(POINT{x, y});
            if (kits.selection >= 0)
                chosen.insert(kits.selection);
        }
    }
    EXPECT_EQ(chosen.size(), 64u);
    Screen();
}

} // namespace
