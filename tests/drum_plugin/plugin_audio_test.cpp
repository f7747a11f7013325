// Rendering, the host's transport, the instance state through a memory stream and files dropped on the
// editor, all through the export.
#include <cstring>

#include "platform/mmio.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

constexpr int kBlock = 512;

// Each test gets its own module and spy, and each test closes the instances it opens.
class DrumAudioTest : public ::testing::Test {
  protected:
    // Members are constructed in the order they are declared, so the spy exists before the module
    // starts and outlives it.
    MessageBoxSpy boxes;
    Plugin plugin;

    // An instance with the first kit loaded (shown once, then hidden).
    std::unique_ptr<HostRecord> OpenWithKit(DWORD hostId = 1) {
        // Showing is what loads the kit. Hiding right after leaves the instance unbound, so a
        // later show in a test binds the instance that test names.
        auto record = MakeRecord(hostId);
        EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
        EXPECT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, record.get()), 1);
        return record;
    }
    // Renders consecutive blocks, block i starting at sample i × 512, and joins them. blocks ×
    // kBlock sets the length per channel. For example, 200 blocks are 102,400 samples per channel.
    std::vector<short> RenderSeconds(HostRecord& record, int blocks) {
        std::vector<short> all;
        for (int i = 0; i < blocks; ++i) {
            auto block = RenderStereo(plugin, record, i * kBlock, kBlock);
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }
};

// Checks the half-open range [from, to), so the left and right halves of a stereo render can be
// tested one at a time.
bool AnyNonZero(const std::vector<short>& samples, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (samples[i] != 0)
            return true;
    return false;
}

// A global, so that the plain function given to the host record can record into it. The test
// clears it before use.
std::vector<int> callbackCodes;
void SpyCallback(int code, HostCallbackParams*) {
    callbackCodes.push_back(code);
}

TEST_F(DrumAudioTest, RendersBothChannelsWhileStartedAndStopsOnRequest) {
    auto record = OpenWithKit();
    callbackCodes.clear();
    record->lpfnCallback = SpyCallback;
    // The callback is set before start, so a report caused by start or stop would be captured.
    ASSERT_EQ(plugin.Call(SYNOP_START, record.get()), 1);
    EXPECT_EQ(StateOf(*record).sequencer.transport.load(), TRANSPORT_PLAYING);
    // Zeroed, so the 1s checked below can only come from the render.
    LONG answers[2] = {};
    // 4096 samples per channel come back as 8192 shorts: left in [0, 4096), right in [4096, 8192).
    auto first = RenderStereo(plugin, *record, 0, 4096, answers);
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 1);
    EXPECT_TRUE(AnyNonZero(first, 0, 4096)) << "left: the kick at tick 0";
    EXPECT_TRUE(AnyNonZero(first, 4096, 8192)) << "right";

    ASSERT_EQ(plugin.Call(SYNOP_STOP, record.get()), 1);
    EXPECT_EQ(StateOf(*record).sequencer.transport.load(), TRANSPORT_STOPPED);
    EXPECT_TRUE(callbackCodes.empty()) << "the host's own start and stop are not reported back";

    // Once every voice has died away a stopped instance answers 0.
    LONG last[2] = {1, 1};
    // last starts at {1, 1}, so the loop runs at least once. Each pass renders the next 4096
    // samples after the first block, up to 400 passes (1,638,400 samples), and stops as soon as
    // the first answer is 0.
    for (int i = 0; i < 400 && last[0] != 0; ++i)
        RenderStereo(plugin, *record, 4096 + i * 4096, 4096, last);
    EXPECT_EQ(last[0], 0);
    plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
}

TEST_F(DrumAudioTest, RenderWithoutBufferOrTempoLeavesTheHostBufferAlone) {
    auto record = OpenWithKit();
    plugin.Call(SYNOP_START, record.get());
    // nSamples is set but the buffer is null: the render must still answer 1 without writing
    // anywhere.
    record->nSamples = kBlock;
    record->lpBuffer = nullptr;
    EXPECT_EQ(plugin.Call(SYNOP_RENDER, record.get()), 1);
    // Pre-filled with 1234, so any write by the render would show up as a changed sample.
    std::vector<short> buffer(kBlock, 1234);
    record->lpBuffer = buffer.data();
    // With this tempo the render answers 1 but must leave every sample as it was filled.
    record->fTempo = 0.5f;
    EXPECT_EQ(plugin.Call(SYNOP_RENDER, record.get()), 1);
    EXPECT_EQ(buffer, std::vector<short>(kBlock, 1234));
    plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
}

TEST_F(DrumAudioTest, StateSavedAndLoadedIntoAnotherInstanceRendersIdentically) {
    auto source = OpenWithKit();
    // Changed from the kit's value, so the check after loading proves the value travelled through
    // the stream.
    StateOf(*source).splits[3].volume = 20000;
    HMMIO stream = mmioOpenMemory();
    source->hmmioState = stream;
    ASSERT_EQ(plugin.Call(SYNOP_SAVE_STATE, source.get()), 1);
    // Stream position after saving. The load must stop exactly here.
    const LONG end = mmioSeek(stream, 0, SEEK_CUR);
    EXPECT_GT(end, 12);

    // target is opened but never shown, so it has no kit of its own from a show before the load.
    auto target = MakeRecord(2);
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, target.get()), 1);
    // Rewinds the shared stream, so the load reads from the start of what was saved.
    mmioSeek(stream, 0, SEEK_SET);
    target->hmmioState = stream;
    ASSERT_EQ(plugin.Call(SYNOP_LOAD_STATE, target.get()), 1);
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), end);
    EXPECT_EQ(StateOf(*target).splits[3].volume, 20000);
    EXPECT_EQ(StateOf(*target).sequencer.count, StateOf(*source).sequencer.count);

    plugin.Call(SYNOP_START, source.get());
    plugin.Call(SYNOP_START, target.get());
    // Both instances start at sample 0 and render the same 200 blocks. Equal output therefore
    // means the loaded state plays like the saved one.
    const auto a = RenderSeconds(*source, 200);
    const auto b = RenderSeconds(*target, 200);
    EXPECT_TRUE(AnyNonZero(a, 0, a.size()));
    EXPECT_EQ(a, b);

    // A stream that holds no instance state is refused.
    HMMIO junk = mmioOpenMemory(std::vector<BYTE>(64, 0x55));
    // 64 bytes of one repeated value, which no save wrote.
    target->hmmioState = junk;
    EXPECT_EQ(plugin.Call(SYNOP_LOAD_STATE, target.get()), 0);
    mmioClose(junk, 0);
    mmioClose(stream, 0);
    plugin.Call(SYNOP_CLOSE_INSTANCE, source.get());
    plugin.Call(SYNOP_CLOSE_INSTANCE, target.get());
}

// Clears the whole field, then copies at most its size minus one bytes. The last byte therefore
// stays 0, and a longer path is cut short.
void SetDropPath(HostRecord& record, const std::string& path, int x, int y) {
    std::memset(record.szDropFile, 0, sizeof record.szDropFile);
    std::memcpy(record.szDropFile, path.data(), std::min(path.size(), sizeof record.szDropFile - 1));
    record.xDrop = x;
    record.yDrop = y;
}

TEST_F(DrumAudioTest, DropGoesToTheShownInstanceAtTheRowUnderThePoint) {
    // Both instances are opened, shown and hidden. Showing shown again below makes it the one
    // bound to the editor.
    auto shown = OpenWithKit(1);
    auto other = OpenWithKit(2);
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, shown.get()), 1);
    const std::string wave = (FixtureFolder() / "drop.wav").string();
    // Copy of other's split 5, checked at the end to show that no drop reached the record it was
    // sent with.
    const std::string before = StateOf(*other).splits[5].wavePath;

    struct Case {
        const char* shows;
        int x, y;
        int row; // -1: nothing loads
    } cases[] = {
        {"name list row 5", kNameList.left + 5, kNameList.top + 5 * kRowHeight + 3, 5},
        {"pattern grid row 9", kEditArea.left + 40, kEditArea.top + 9 * kRowHeight + 1, 9},
        {"outside both areas", 5, 5, -1},
    };
    for (const Case& c : cases) {
        SetDropPath(*other, wave, c.x, c.y); // sent with the other instance's record
        EXPECT_EQ(plugin.Call(SYNOP_DROP_FILE, other.get()), 1) << c.shows;
        // Scans all 16 splits of the shown instance. The last split holding the dropped path wins,
        // and the result is -1 if none holds it.
        int loaded = -1;
        for (int i = 0; i < 16; ++i)
            if (wave == StateOf(*shown).splits[i].wavePath)
                loaded = i;
        EXPECT_EQ(loaded, c.row) << c.shows;
        if (loaded >= 0) {
            EXPECT_EQ(StateOf(*shown).splits[loaded].waveState, WAVE_STATE_LOADED);
            StateOf(*shown).splits[loaded].wavePath[0] = 0; // so the next case starts clean
        }
    }
    EXPECT_EQ(before, StateOf(*other).splits[5].wavePath);

    // A path without its terminator inside the field loads nothing.
    std::memset(other->szDropFile, 'a', sizeof other->szDropFile);
    // A point in row 0 of the name list, where a terminated path would load.
    other->xDrop = kNameList.left + 5;
    other->yDrop = kNameList.top + 3;
    const std::string split0 = StateOf(*shown).splits[0].wavePath;
    EXPECT_EQ(plugin.Call(SYNOP_DROP_FILE, other.get()), 1);
    EXPECT_EQ(split0, StateOf(*shown).splits[0].wavePath);
    plugin.Call(SYNOP_CLOSE_INSTANCE, other.get());
    plugin.Call(SYNOP_CLOSE_INSTANCE, shown.get());
}

} // namespace
