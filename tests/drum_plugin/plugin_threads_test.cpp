// The export driven from a host's threads: renders on an audio thread while the main thread opens copies of
// the rendering instance and replaces a lost editor window; and all three threads a host has at once, the
// editor's window thread taking the user's clicks and keys, the host's calling thread and its audio thread.
// Meant for the ThreadSanitizer build.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/gdi.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

// Renders one instance block by block, both channels, on a thread of its own from construction to
// destruction.
class AudioThread {
  public:
    AudioThread(const Plugin& plugin, HostRecord& record)
        : thread_([this, &plugin, &record] {
              for (LONG position = 0; !stop_.load(); position += 512) {
                  RenderStereo(plugin, record, position, 512);
                  ++blocks_;
              }
          }) {}
    ~AudioThread() {
        stop_ = true;
        thread_.join();
    }
    // Returns once that many blocks are rendered in all.
    void WaitForBlocks(int count) const {
        while (blocks_.load() < count)
            std::this_thread::yield();
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> blocks_{0};
    std::thread thread_;
};

class DrumHostThreadsTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    Plugin plugin;

    // An instance with the first kit loaded (shown once, then hidden) and its transport running.
    std::unique_ptr<HostRecord> OpenPlaying() {
        auto record = MakeRecord();
        EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_START, record.get()), 1);
        return record;
    }
};

TEST_F(DrumHostThreadsTest, CopiesOpenWhileTheirSourceRenders) {
    auto source = OpenPlaying();
    const SetupState& original = StateOf(*source);
    {
        AudioThread audio(plugin, *source);
        audio.WaitForBlocks(4);
        for (int i = 0; i < 8; ++i) {
            auto copy = MakeRecord();
            copy->lpInstance = source->lpInstance;
            EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, copy.get()), 1);
            ASSERT_NE(copy->lpInstance, source->lpInstance);
            const SetupState& made = StateOf(*copy);
            EXPECT_STREQ(made.splits[0].name, original.splits[0].name);
            EXPECT_EQ(made.sequencer.count, original.sequencer.count);
            EXPECT_EQ(plugin.Call(SYNOP_CLOSE_INSTANCE, copy.get()), 1);
        }
    }
    plugin.Call(SYNOP_CLOSE_INSTANCE, source.get());
}

TEST_F(DrumHostThreadsTest, AnEditorLostWithItsHostWindowIsReplacedWhileAnotherInstanceRenders) {
    auto viewed = MakeRecord();
    viewed->hwndHost = MakeHostWindow();
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, viewed.get()), 1); // the editor goes into its host window
    auto playing = OpenPlaying();
    auto next = MakeRecord();
    next->hwndHost = MakeHostWindow();
    {
        AudioThread audio(plugin, *playing);
        audio.WaitForBlocks(4);
        DestroyWindow(viewed->hwndHost);
        EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, next.get()), 1);
        audio.WaitForBlocks(8);
    }
    EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, next.get()), 1);
    EXPECT_TRUE(IsWindow(next->hwndEditor));
    for (HostRecord* record : {viewed.get(), playing.get(), next.get()})
        plugin.Call(SYNOP_CLOSE_INSTANCE, record);
    DestroyWindow(next->hwndHost);
}

// The host's three threads at once. This test's thread opened first, so the editor window lives here: it
// pumps the window's messages and gives it the user's clicks and keys, while the host's calling thread works
// on the instance the editor shows and the host's audio thread renders that instance.
class HostThreeThreadsTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    Plugin plugin;
    std::unique_ptr<HostRecord> shown = MakeRecord(1); // the instance the editor shows: the first kit
    std::unique_ptr<HostRecord> other = MakeRecord(2); // another instance, with the second kit
    HDC previewDC = CreateCompatibleDC(nullptr);
    HBITMAP previewBitmap = CreateCompatibleBitmap(previewDC, 200, 40);

    void SetUp() override {
        SelectObject(previewDC, previewBitmap);
        ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, shown.get()), 1);
        ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, other.get()), 1);
        StateOf(*other).info.setupListIndex = 1; // its first show loads the second kit
        ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, other.get()), 1);
        ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, shown.get()), 1);
        ASSERT_EQ(plugin.Call(SYNOP_START, shown.get()), 1);
        ::SetFocus(shown->hwndEditor);
        platform::PumpMessages();
    }
    void TearDown() override {
        plugin.Call(SYNOP_CLOSE_INSTANCE, shown.get());
        plugin.Call(SYNOP_CLOSE_INSTANCE, other.get());
        DeleteDC(previewDC);
        DeleteObject(previewBitmap);
    }

    // hostWork runs on the host's calling thread while the audio thread renders the shown instance at about
    // the pace of real time (faster, it would move the play cursor faster than the window can draw it); this
    // thread meanwhile lets the user act (step counts the actions) and pumps the window's messages.
    void WhileTheHostWorks(const std::function<void()>& hostWork, const std::function<void(int step)>& user) {
        std::atomic<bool> done{false};
        std::thread audio([&] {
            for (LONG position = 0; !done; position += 512) {
                RenderStereo(plugin, *shown, position, 512);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::thread host([&] {
            hostWork();
            done = true;
        });
        for (int step = 0; !done; ++step) {
            user(step);
            platform::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a user's pace, not a flood
        }
        host.join();
        audio.join();
        platform::PumpMessages();
    }
    void Click(POINT client) {
        ClientToScreen(shown->hwndEditor, &client);
        platform::InjectMouseButton(platform::MouseButton::Left, true, client);
        platform::InjectMouseButton(platform::MouseButton::Left, false, client);
    }
    void Preview(HostRecord& record) {
        record.hdcPreview = previewDC;
        record.preview = PreviewArea{};
        record.preview.width = 200;
        record.preview.height = 40;
        record.preview.endSample = 8 * 44100;
        EXPECT_EQ(plugin.Call(SYNOP_DRAW_PREVIEW, &record), 1);
    }
};

// Loads, copies, shows and drops on the host's thread while the user strikes splits, whose names and
// settings the editor shows, and puts notes into the grid: the editor reads and edits the setup before a load
// or after it, never in its middle.
TEST_F(HostThreeThreadsTest, TheEditorShowsEachLoadWholeWhileTheUserPlaysSplits) {
    const std::vector<BYTE> firstKit = SaveState(plugin, *shown);
    const std::vector<BYTE> secondKit = SaveState(plugin, *other);
    const std::string drop = (FixtureFolder() / "drop.wav").string();
    WhileTheHostWorks(
        [&] {
            for (int i = 0; i < 12; ++i) {
                LoadState(plugin, *shown, i % 2 == 0 ? secondKit : firstKit);
                SaveState(plugin, *shown);
                Preview(*shown);
                auto copy = MakeRecord(3);
                copy->lpInstance = shown->lpInstance;
                EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, copy.get()), 1);
                EXPECT_EQ(plugin.Call(SYNOP_CLOSE_INSTANCE, copy.get()), 1);
                EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, other.get()), 1);
                EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, shown.get()), 1);
                std::snprintf(shown->szDropFile, sizeof shown->szDropFile, "%s", drop.c_str());
                shown->xDrop = kNameList.left + 5;
                shown->yDrop = kNameList.top + kRowHeight * i + 5;
                EXPECT_EQ(plugin.Call(SYNOP_DROP_FILE, shown.get()), 1);
            }
        },
        [&](int step) {
            const int row = step % 16;
            Click(POINT{kNameList.left + 5, kNameList.top + kRowHeight * row + 5});
            Click(POINT{kEditArea.left + 20 + (step * 37) % 600, kEditArea.top + kRowHeight * row + 10});
            platform::InjectKey('1', true, 0x02);
            platform::InjectKey('1', false, 0x02);
        });
    // The last load gave the first kit back, and the last drop went to row 11.
    const SetupState& after = StateOf(*shown);
    LoadState(plugin, *other, firstKit);
    for (int row = 0; row < 16; ++row) {
        if (row != 11) {
            EXPECT_STREQ(after.splits[row].name, StateOf(*other).splits[row].name) << row;
        }
    }
    EXPECT_EQ(std::string(after.splits[11].wavePath), drop);
}

// Saves and previews on the host's thread while the user switches the bar length: each sees one loop
// length, and a saved state holds one of the three.
TEST_F(HostThreeThreadsTest, SavesAndPreviewsSeeOneLoopLengthWhileTheUserChangesIt) {
    std::vector<std::vector<BYTE>> saves;
    WhileTheHostWorks(
        [&] {
            for (int i = 0; i < 40; ++i) {
                saves.push_back(SaveState(plugin, *shown));
                Preview(*shown);
            }
        },
        [&](int step) { Click(Centre(kBarSwitches[step % 3])); });
    for (const std::vector<BYTE>& state : saves) {
        LoadState(plugin, *other, state);
        const DWORD loop = StateOf(*other).info.loopLength;
        EXPECT_TRUE(loop == 1536 || loop == 3072 || loop == 6144) << loop;
    }
}

} // namespace
