// The export driven from a host's two threads: renders on an audio thread while the main thread opens
// copies of the rendering instance and replaces a lost editor window. Meant for the ThreadSanitizer build.
#include <atomic>
#include <thread>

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

} // namespace
