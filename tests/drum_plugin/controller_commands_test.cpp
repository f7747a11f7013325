// The controller's dialog commands and split getters, on the core library with scripted file dialogs: the
// paths the drum-kit dialog gives back, the rhythm export into a new file, indexes outside the splits.
#include <filesystem>

#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/host/PluginInstance.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "plugin_rig.h"

using namespace drumrig;
namespace fs = std::filesystem;

namespace {

// Each test gets a controller whose engine is opened on a fresh instance block. Its file dialog
// accepts at once with the path held in answer, and every request is kept for inspection.
class ControllerTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    CPulsatronApp app{nullptr};
    std::unique_ptr<HostRecord> record = MakeRecord();
    std::unique_ptr<PluginInstance> block = std::make_unique<PluginInstance>();
    std::vector<platform::FileDialogRequest> requests;
    std::string answer;
    platform::FileDialogHandler previous;

    void SetUp() override {
        record->lpInstance = block.get();
        ASSERT_EQ(block->controller.OpenEngine(record.get()), 1);
        // The scripted handler replaces the dialog for the whole test; TearDown puts back the one
        // it replaced.
        previous = platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
            requests.push_back(request);
            return platform::FileDialogAnswer{true, answer, 0};
        });
    }
    void TearDown() override {
        platform::SetFileDialogHandler(previous);
        // The splits and the pattern buffer are released through the engine before the block is
        // destroyed.
        block->controller.Engine()->ResetSplits();
        block->controller.Engine()->FreeEventBuffer(&block->setup.sequencer);
        // The lock handle is read out first because the block is gone once reset runs, and the
        // handle is closed only after that.
        HANDLE lock = block->setup.sequencer.lock;
        block.reset();
        CloseHandle(lock);
    }
};

TEST_F(ControllerTest, SaveDialogPathsEndInTsqAndFitAStoredPath) {
    const std::string folder = (FixtureFolder() / "kits").string() + "/";
    // The third name is "/" plus MAX_PATH - 4 characters, MAX_PATH - 3 in all. With ".tsq" added
    // it would be MAX_PATH + 1 long, so the answer is refused.
    struct Case {
        const char* shows;
        std::string chosen;
        bool accepted;
        std::string path;
    } cases[] = {
        {"a typed name gets the extension", folder + "drums", true, folder + "drums.tsq"},
        {"an existing name keeps its own case", folder + "Kit.TSQ", true, folder + "Kit.TSQ"},
        {"a name too long for the extension is refused", "/" + std::string(MAX_PATH - 4, 'x'), false, ""},
    };
    for (const Case& c : cases) {
        answer = c.chosen;
        std::string path;
        EXPECT_EQ(block->controller.PromptSetupFileName(path, 61441, false), c.accepted) << c.shows;
        if (c.accepted) {
            EXPECT_EQ(path, c.path) << c.shows;
            // An accepted name also records its folder, with the trailing separator, as the setup
            // folder.
            EXPECT_STREQ(app.setupPath, folder.c_str()) << c.shows;
        }
    }
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].initialFile, "Setup1.tsq");
}

TEST_F(ControllerTest, RhythmExportAcceptsANewFileName) {
    const fs::path target = FixtureFolder() / "exported_rhythm.mid";
    // The file is removed first, so the existence check below proves that the export created it.
    fs::remove(target);
    answer = target.string();
    block->controller.ExportRhythmDialog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    // The save dialog must not require an existing file, or a new name could not be chosen.
    EXPECT_EQ(requests[0].flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(std::string(app.midiPath), FixtureFolder().string() + "/");
}

TEST_F(ControllerTest, GettersAnswerZeroOutsideTheSplits) {
    CInstanceController& c = block->controller;
    // 16 is the first index past the splits; -1 and 1000 check both sides of the range.
    for (int split : {-1, 16, 1000}) {
        EXPECT_EQ(c.GetVolume(split), 0) << split;
        EXPECT_EQ(c.GetPan(split), 0) << split;
        EXPECT_EQ(c.GetCutoff(split), 0) << split;
        EXPECT_EQ(c.GetResonance(split), 0.0f) << split;
        EXPECT_EQ(c.GetDistortion(split), 0) << split;
        EXPECT_EQ(c.GetPitch(split), 0.0) << split;
        c.SetPan(split, 100); // ignored
    }
    // Split 0 still reports its stored pan, so the out-of-range SetPan calls did not write into
    // it.
    EXPECT_EQ(c.GetPan(0), block->setup.splits[0].pan);
}

} // namespace
