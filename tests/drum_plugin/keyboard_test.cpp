// The computer keyboard in the drum machine's editor, driven as a host and its user do: keys go into the
// shown editor with their PC scan codes; what sounds, what is recorded, what the host is told; and a host
// that closes the instance inside the notification a key or a show request sends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "CaseNames.h"
#include "drummachine/host/PluginInstance.h"
#include "drummachine/pattern/PatternTiming.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

// Describes a key the way the platform layer injects it: virtual key, set-1 scan code and the
// extended flag. The editor chooses the split by scan code, as the rows with shared or missing
// scan codes show.
struct PcKey {
    const char* name;
    UINT virtualKey;
    UINT scanCode; // set 1
    bool extended;
};

constexpr PcKey kOne{"1", '1', 0x02, false};
constexpr PcKey kTwo{"2", '2', 0x03, false};
constexpr PcKey kSpace{"space", VK_SPACE, 0x39, false};
constexpr PcKey kNumpad0{"numeric-pad 0", VK_NUMPAD0, 0x52, false};

// What the host heard, and what it does when it hears something.
std::vector<int>& Heard() {
    // These are function-local statics because Listen is handed to the plugin as a plain function
    // pointer and cannot capture the test. SetUp clears both, so no test sees another test's
    // state.
    static std::vector<int> codes;
    return codes;
}
std::function<void(int code, HostCallbackParams* params)>& OnNotification() {
    static std::function<void(int, HostCallbackParams*)> action;
    return action;
}
// The code is recorded before the action runs, so a notification whose action closes the instance
// is still heard.
void Listen(int code, HostCallbackParams* params) {
    Heard().push_back(code);
    if (OnNotification())
        OnNotification()(code, params);
}

class KeyboardTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes;
    Plugin plugin;
    std::vector<std::unique_ptr<HostRecord>> records;

    void SetUp() override {
        Heard().clear();
        OnNotification() = nullptr;
    }
    void TearDown() override {
        // The action is dropped first so that the closes below cannot call back into a finished
        // test.
        OnNotification() = nullptr;
        ::SetFocus(nullptr);
        // Hides whichever editor is shown before the instances are closed.
        plugin.Call(SYNOP_HIDE_EDITOR, nullptr);
        for (auto& record : records)
            plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
        platform::PumpMessages();
    }

    // A new instance whose editor is shown and has the keyboard focus; nothing heard yet.
    HostRecord& Open(DWORD hostId = 1) {
        // Records live behind unique_ptr, so the references Open hands out stay valid as the
        // vector grows.
        records.push_back(MakeRecord(hostId));
        HostRecord& record = *records.back();
        record.lpfnCallback = &Listen;
        EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, &record), 1);
        EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, &record), 1);
        ::SetFocus(record.hwndEditor);
        // Pumping delivers the open, show and focus messages now, so clearing Heard afterwards
        // lets each test start from silence.
        platform::PumpMessages();
        Heard().clear();
        return record;
    }
    static void Press(const PcKey& key, bool down) {
        platform::InjectKey(key.virtualKey, down, key.scanCode, key.extended);
        // Messages are pumped after each key, so its effects can be seen when the call returns.
        platform::PumpMessages();
    }
    static void Strike(const PcKey& key) {
        Press(key, true);
        Press(key, false);
    }
    // lpInstance holds the PluginInstance that the open created; the closing tests show it is null
    // once the instance is closed.
    static DivoDavuza& Engine(const HostRecord& record) {
        return *static_cast<PluginInstance*>(record.lpInstance)->controller.Engine();
    }
};

TEST_F(KeyboardTest, KeysSoundTheSplitOfTheirScanCode) {
    HostRecord& record = Open();
    // Scan codes 0x02 to 0x11, from 1 to W, give splits 0 to 15. Numeric-pad 1 to 3 give 8 to 10,
    // 5 gives 12, and 7 and 8 give 14 and 15. An extended key with the same scan code gives the
    // same split. E, escape and a zero scan code sound nothing, even with the virtual key of 1.
    struct Row {
        PcKey key;
        int split; // -1: none sounds
    } rows[] = {
        {{"1", '1', 0x02, false}, 0},
        {{"0", '0', 0x0B, false}, 9},
        {{"minus", VK_OEM_MINUS, 0x0C, false}, 10},
        {{"equals", VK_OEM_PLUS, 0x0D, false}, 11},
        {{"backspace", VK_BACK, 0x0E, false}, 12},
        {{"tab", VK_TAB, 0x0F, false}, 13},
        {{"Q", 'Q', 0x10, false}, 14},
        {{"W", 'W', 0x11, false}, 15},
        {{"numeric-pad 1", VK_NUMPAD0 + 1, 0x4F, false}, 8},
        {{"numeric-pad 3", VK_NUMPAD0 + 3, 0x51, false}, 10},
        {{"numeric-pad 5", VK_NUMPAD0 + 5, 0x4C, false}, 12},
        {{"numeric-pad 7", VK_NUMPAD0 + 7, 0x47, false}, 14},
        {{"numeric-pad 8", VK_NUMPAD0 + 8, 0x48, false}, 15},
        {{"home, the cursor block's twin of numeric-pad 7", VK_HOME, 0x47, true}, 14},
        {{"down, the twin of numeric-pad 2", VK_DOWN, 0x50, true}, 9},
        {{"E", 'E', 0x12, false}, -1},
        {{"escape", VK_ESCAPE, 0x01, false}, -1},
        {{"a key that carries no scan code", '1', 0x00, false}, -1},
    };
    for (const Row& row : rows) {
        DivoDavuza& engine = Engine(record);
        engine.messageCount = 0; // the queue for the next render
        Strike(row.key);
        if (row.split < 0) {
            EXPECT_EQ(engine.messageCount, 0) << row.key.name;
            continue;
        }
        ASSERT_EQ(engine.messageCount, 1) << row.key.name;
        // Only the low 7 bits of the root key go into the message.
        const DWORD key = DWORD(StateOf(record).splits[row.split].rootKey) & 0x7F;
        // The message packs status, key and velocity into bytes 0, 1 and 2. For example, a root
        // key of 36 gives 0x90 | 0x2400 | 0x400000 = 0x402490.
        EXPECT_EQ(engine.messageQueue[0], 0x90u | key << 8 | 64u << 16)
            << row.key.name << ": a note-on of split " << row.split << "'s root key, velocity 64";
    }
}

TEST_F(KeyboardTest, AHeldKeySoundsItsSplitOnce) {
    HostRecord& record = Open();
    Engine(record).messageCount = 0;
    Press(kOne, true);
    Press(kOne, true); // the keyboard's repeat
    Press(kOne, false);
    // Only the first down sounds; the repeated down and the up add nothing.
    EXPECT_EQ(Engine(record).messageCount, 1);
}

TEST_F(KeyboardTest, AStruckSplitStartsTheHostOnlyWhenStoppedAndSilent) {
    HostRecord& record = Open();
    Strike(kOne);
    EXPECT_EQ(Heard(), std::vector<int>{SYNCB_START}) << "stopped and silent";
    Heard().clear();
    // Rendering one block starts the struck voice, so the next strike finds a voice sounding.
    RenderStereo(plugin, record, 0, 512); // the struck split sounds now
    ASSERT_GT(Engine(record).GetActiveVoiceCount(), 0);
    Strike(kTwo);
    EXPECT_TRUE(Heard().empty()) << "a voice still sounds";

    // A second instance now takes over the editor, to check the case where the pattern is playing.
    HostRecord& playing = Open();
    Strike(kSpace);
    ASSERT_EQ(StateOf(playing).sequencer.transport, TRANSPORT_PLAYING);
    Heard().clear();
    Strike(kOne);
    EXPECT_TRUE(Heard().empty()) << "the pattern plays";
    Strike(kSpace);
}

TEST_F(KeyboardTest, PlayAndRecordKeysStartTheHostOnceAcrossSwitching) {
    HostRecord& record = Open();
    struct Row {
        const char* shows;
        std::vector<PcKey> keys;
        std::vector<int> heard;
    } rows[] = {
        {"play", {kSpace}, {SYNCB_START}},
        {"record", {kNumpad0}, {SYNCB_START}},
        {"play, then record", {kSpace, kNumpad0}, {SYNCB_START}},
        {"record, then play", {kNumpad0, kNumpad0}, {SYNCB_START}},
        {"record, play, record", {kNumpad0, kNumpad0, kNumpad0}, {SYNCB_START}},
        {"play, then stop", {kSpace, kSpace}, {SYNCB_START, SYNCB_STOP}},
        {"record, then stop", {kNumpad0, kSpace}, {SYNCB_START, SYNCB_STOP}},
    };
    // Whatever the mix of play and record keys, the host hears one start, and a stop only when
    // space ends the run. A second numeric-pad 0 in a row switches from recording to playing, as
    // the row names show.
    for (const Row& row : rows) {
        Heard().clear();
        for (const PcKey& key : row.keys)
            Strike(key);
        EXPECT_EQ(Heard(), row.heard) << row.shows;
        // Each row must begin stopped, so a row left playing or recording is stopped here. The
        // stop this sends is cleared along with Heard at the next row.
        if (StateOf(record).sequencer.transport != TRANSPORT_STOPPED)
            Strike(kSpace);
        ASSERT_EQ(StateOf(record).sequencer.transport, TRANSPORT_STOPPED) << row.shows;
    }
}

// The note-on and note-off times of a key in the instance's pattern.
struct KeyTimes {
    std::vector<int> on, off;
};
KeyTimes TimesOfKey(const SetupState& setup, BYTE key) {
    KeyTimes times;
    const PatternSequencer& sequencer = setup.sequencer;
    for (DWORD i = 0; i < sequencer.count; ++i) {
        const PatternEvent& event = sequencer.events[i];
        // Masking with 0xEF folds 0x90 onto 0x80, so only channel-0 note-ons and note-offs pass;
        // other channels leave a non-zero low nibble.
        if (event.data1 != key || (event.status & 0xEF) != 0x80)
            continue;
        // A note-on with velocity 0 counts as a note-off.
        const bool on = event.status == 0x90 && event.data2 != 0;
        (on ? times.on : times.off).push_back(EventTime(&event, kDefaultTiming));
    }
    return times;
}

int Count(const std::vector<int>& times, int tick) {
    return int(std::count(times.begin(), times.end(), tick));
}

TEST_F(KeyboardTest, WhileRecordingEachStrikeWritesOneQuantizedNote) {
    HostRecord& record = Open();
    // Numeric-pad 0 pressed while stopped starts recording.
    Strike(kNumpad0);
    ASSERT_EQ(StateOf(record).sequencer.transport, TRANSPORT_RECORDING);
    EXPECT_EQ(Heard(), std::vector<int>{SYNCB_START});
    // The nearest tick is 1000; the nearest sixteenth (quantize is on at a quarter of a beat) is 960.
    StateOf(record).sequencer.position = 1000.4;
    const BYTE first = BYTE(StateOf(record).splits[0].rootKey);
    const BYTE second = BYTE(StateOf(record).splits[1].rootKey);
    const KeyTimes before = TimesOfKey(StateOf(record), first);
    Strike(kOne);
    Strike(kOne); // the same split at the same place: no second note
    Strike(kTwo);
    // Numeric-pad 0 again switches away from recording before the pattern is read.
    Strike(kNumpad0);

    const KeyTimes after = TimesOfKey(StateOf(record), first);
    // Two strikes of the same split at the same quantized place add only one note-on.
    EXPECT_EQ(after.on.size(), before.on.size() + 1);
    EXPECT_EQ(Count(after.on, 960), 1);
    EXPECT_EQ(Count(after.off, 960 + 24), 1) << "a recorded note lasts 24 ticks";
    EXPECT_EQ(Count(TimesOfKey(StateOf(record), second).on, 960), 1);
    const PatternSequencer& sequencer = StateOf(record).sequencer;
    const auto* note =
        std::find_if(sequencer.events, sequencer.events + sequencer.count, [&](const PatternEvent& e) {
            return e.data1 == first && e.data2 != 0 && EventTime(&e, kDefaultTiming) == 960;
        });
    ASSERT_NE(note, sequencer.events + sequencer.count);
    EXPECT_EQ(note->Message(), 0x90u | DWORD(first) << 8 | 64u << 16) << "channel 0, the grid's velocity";
}

// The host renders on its audio thread while the user plays, records and stops on the window's thread.
TEST_F(KeyboardTest, KeysPlayAndRecordWhileTheHostRendersOnItsAudioThread) {
    HostRecord& record = Open();
    // The audio thread reads this on every block; it is atomic because the main thread sets it.
    std::atomic<bool> done{false};
    // At about the pace of real time: a loop as fast as it can go moves the play cursor faster than the
    // window can draw it, and pumping the window's messages would then not end.
    std::thread audio([&] {
        // Each call renders 256 frames at the next position, so the host's position moves forward
        // as it does in playback.
        for (LONG position = 0; !done; position += 256) {
            RenderStereo(plugin, record, position, 256);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Plays, records and finally stops with space, all on this thread while the renders go on.
    for (const PcKey& key : {kOne, kTwo, kNumpad0, kOne, kTwo, kNumpad0, kOne, kSpace})
        Strike(key);
    done = true;
    // The thread is joined before the checks, so no render runs while the state is read.
    audio.join();
    EXPECT_EQ(StateOf(record).sequencer.transport, TRANSPORT_STOPPED);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().back(), SYNCB_STOP);
}

TEST_F(KeyboardTest, AHostWithoutIdentifierHearsFocusButNoTransport) {
    // This host gives 0 as its identifier.
    HostRecord& record = Open(0);
    ::SetFocus(nullptr);
    ::SetFocus(record.hwndEditor);
    Strike(kOne);
    Strike(kSpace);
    Strike(kSpace);
    // Focus changes are reported, but neither the struck split nor play and stop send this host a
    // start or a stop.
    EXPECT_EQ(Heard(), (std::vector<int>{SYNCB_LOST_FOCUS, SYNCB_GOT_FOCUS}));
}

struct ClosingCase {
    const char* name;
    std::vector<PcKey> keys; // the last one sends the notification on which the host closes the instance
    int code;
};

using casenames::PrintTo;

class ClosingInTheCallback : public KeyboardTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingInTheCallback, LeavesNothingOfTheInstanceTouchedAndTheEditorUsable) {
    HostRecord& record = Open();
    const ClosingCase& row = GetParam();
    // Every key but the last is struck without the action, to set the transport up, for example
    // playing before the stop key.
    for (std::size_t i = 0; i + 1 < row.keys.size(); ++i)
        Strike(row.keys[i]);
    // The action is installed only now, so only the last key's notification makes the host close
    // the instance from inside the plugin's callback.
    OnNotification() = [this, &row](int code, HostCallbackParams* params) {
        if (code == row.code)
            plugin.Call(SYNOP_CLOSE_INSTANCE, params->record);
    };
    Strike(row.keys.back());
    EXPECT_EQ(record.lpInstance, nullptr) << "closed by the host";
    OnNotification() = nullptr;
    // A fresh instance in the same editor must still work after a close that happened inside the
    // callback.
    Open();
    Strike(kOne);
    EXPECT_EQ(Heard(), std::vector<int>{SYNCB_START}) << "the editor serves the next instance";
}

INSTANTIATE_TEST_SUITE_P(Notifications, ClosingInTheCallback,
                         ::testing::Values(ClosingCase{"StruckSplit", {kOne}, SYNCB_START},
                                           ClosingCase{"PlayKey", {kSpace}, SYNCB_START},
                                           ClosingCase{"RecordKey", {kNumpad0}, SYNCB_START},
                                           ClosingCase{"StopKey", {kSpace, kSpace}, SYNCB_STOP}),
                         casenames::RowName());

TEST_F(KeyboardTest, AShowRequestWhoseInstanceTheHostClosesOnTheFocusNotificationAnswersZero) {
    Open(); // the editor has the keyboard focus
    // This instance is opened but not shown, so showing it moves the focus and sends the got-focus
    // notification.
    records.push_back(MakeRecord());
    HostRecord& next = *records.back();
    next.lpfnCallback = &Listen;
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, &next), 1);
    OnNotification() = [this](int code, HostCallbackParams* params) {
        if (code == SYNCB_GOT_FOCUS)
            plugin.Call(SYNOP_CLOSE_INSTANCE, params->record);
    };
    // The show call answers 0 because its instance was closed during the call, and the record is
    // left with neither an instance nor an editor window.
    EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, &next), 0);
    EXPECT_EQ(Heard(), std::vector<int>{SYNCB_GOT_FOCUS});
    EXPECT_EQ(next.lpInstance, nullptr);
    EXPECT_EQ(next.hwndEditor, nullptr);
}

} // namespace
