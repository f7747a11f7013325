// Opening, copying, closing, showing and hiding instances through the export, and the answers the export
// gives without an instance.
#include <cstring>
#include <vector>

#include "DivoDavuza/PatternEvent.h"
#include "platform/memory.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

// Each test gets a fresh module and spy. The helpers return records, and each test closes them
// itself.
class DrumPluginTest : public ::testing::Test {
  protected:
    MessageBoxSpy boxes; // before the module: its start-up warnings go here
    Plugin plugin;

    // source goes into lpInstance before opening. Null asks for a fresh instance, and an existing
    // block asks for a copy of it. answer, when given, receives what open returned.
    std::unique_ptr<HostRecord> Open(void* source = nullptr, LONG* answer = nullptr) {
        auto record = MakeRecord();
        record->lpInstance = source;
        const LONG a = plugin.Call(SYNOP_OPEN_INSTANCE, record.get());
        if (answer != nullptr)
            *answer = a;
        return record;
    }
    // Close is expected to answer 1 every time, even for an instance that was already closed.
    void Close(HostRecord& record) { EXPECT_EQ(plugin.Call(SYNOP_CLOSE_INSTANCE, &record), 1); }
    // An instance opened in a host window of its own, as hosts give each instance's view.
    std::unique_ptr<HostRecord> OpenInHostWindow(LONG* answer = nullptr) {
        auto record = MakeRecord();
        // Each record gets its own host window, which ExpectShownIn checks as the editor's owner.
        record->hwndHost = MakeHostWindow();
        const LONG a = plugin.Call(SYNOP_OPEN_INSTANCE, record.get());
        if (answer != nullptr)
            *answer = a;
        return record;
    }
    // The editor as a show of this record leaves it: shown, and owned by the record's host window.
    void ExpectShownIn(HostRecord& record) {
        ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, &record), 1);
        ASSERT_TRUE(IsWindow(record.hwndEditor));
        EXPECT_TRUE(IsWindowVisible(record.hwndEditor));
        EXPECT_EQ(GetWindow(record.hwndEditor, GW_OWNER), record.hwndHost);
    }
};

// One expected answer of the export for a raw operation code. shows names the case in failure
// output.
struct AnswerRow {
    const char* shows;
    LONG operation;
    LONG answer;
};

TEST_F(DrumPluginTest, AnswersWithoutRecordOrInstance) {
    // Codes 1 to 12 stand for open through query, in the table's order. With a null record only
    // close and hide answer 1, and query answers 2. 0x1000C has 12 in its low 16 bits, so it
    // answers as query does.
    const AnswerRow nullRecord[] = {
        {"open", 1, 0},   {"close", 2, 1},    {"show", 3, 0},     {"hide", 4, 1},
        {"load", 5, 0},   {"save", 6, 0},     {"render", 7, 0},   {"start", 8, 0},
        {"drop", 9, 0},   {"stop", 10, 0},    {"preview", 11, 0}, {"query", 12, 2},
        {"code 0", 0, 0}, {"code 13", 13, 0}, {"code -1", -1, 0}, {"only the low 16 bits count", 0x1000C, 2},
    };
    for (const AnswerRow& row : nullRecord)
        EXPECT_EQ(plugin.Call(row.operation, nullptr), row.answer) << row.shows;

    // A record never passed to open, so these calls meet a record without an instance.
    auto record = MakeRecord();
    // Unlike with a null record, preview answers 1 here. Open is left out because it would create
    // an instance.
    const AnswerRow noInstance[] = {
        {"close", 2, 1},
        {"show", 3, 0},
        {"hide", 4, 1},
        {"load", 5, 0},
        {"save", 6, 0},
        {"render", 7, 0},
        {"start", 8, 0},
        {"stop", 10, 0},
        {"preview", 11, 1},
        {"query", 12, 2},
        {"drop before any editor exists", 9, 0},
    };
    for (const AnswerRow& row : noInstance)
        EXPECT_EQ(plugin.Call(row.operation, record.get()), row.answer) << row.shows;
}

TEST_F(DrumPluginTest, FreshOpenImportsTheDefaultPattern) {
    LONG answer = 0;
    auto record = Open(nullptr, &answer);
    EXPECT_EQ(answer, 1);
    ASSERT_NE(record->lpInstance, nullptr);
    // The value open leaves in the record's nInfo.
    EXPECT_EQ(record->nInfo, 100);
    const SetupState& setup = StateOf(*record);
    // 6144 ticks is four bars of 1536 ticks. An instance without a default pattern gets one bar
    // instead.
    EXPECT_EQ(setup.info.loopLength, 6144u);
    // Two events per note of the first four bars on keys 36..51; the rest stays out.
    ASSERT_EQ(setup.sequencer.count, 2 * DefaultPattern().size());
    // A note-on is status 0x9n with a non-zero velocity. Since events number twice the notes, this
    // count must equal the note count, one on per default note.
    int noteOns = 0;
    for (DWORD i = 0; i < setup.sequencer.count; ++i) {
        const PatternEvent& event = setup.sequencer.events[i];
        EXPECT_GE(event.data1, 36);
        EXPECT_LE(event.data1, 51);
        noteOns += (event.status & 0xF0) == 0x90 && event.data2 != 0;
    }
    EXPECT_EQ(noteOns, int(DefaultPattern().size()));
    EXPECT_EQ(setup.sequencer.transport.load(), TRANSPORT_STOPPED);

    // A second open while an instance already exists.
    LONG second = 0;
    auto other = Open(nullptr, &second);
    EXPECT_EQ(second, 1) << "the editor window exists already";
    Close(*other);
    Close(*record);
    // Close clears the host's pointer.
    EXPECT_EQ(record->lpInstance, nullptr);
}

TEST_F(DrumPluginTest, CloseTwiceAndCopyOfAClosedInstanceAreHarmless) {
    auto record = Open();
    // Kept, so the test can hand the closed block back as a host with a stale pointer would.
    void* block = record->lpInstance;
    Close(*record);
    record->lpInstance = block; // a host that kept the old pointer
    Close(*record);
    EXPECT_EQ(record->lpInstance, nullptr);
    // A copy requested from the closed block. The instance it yields answers 0 to render.
    auto copy = Open(block);
    EXPECT_EQ(plugin.Call(SYNOP_RENDER, copy.get()), 0);
}

TEST_F(DrumPluginTest, CopyIsIndependentAndOutlivesItsSource) {
    auto source = Open();
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, source.get()), 1); // binds it: its kit loads
    ASSERT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, source.get()), 1);
    SetupState& a = StateOf(*source);
    // Set after the kit has loaded, so the copy's 33 can only come from the source.
    a.info.swing = 33;
    // Started and rendered, so the source's transport and position have moved. The copy must still
    // start stopped at position 0.
    ASSERT_EQ(plugin.Call(SYNOP_START, source.get()), 1);
    RenderStereo(plugin, *source, 0, 4410);

    LONG answer = 0;
    auto copy = Open(source->lpInstance, &answer);
    EXPECT_EQ(answer, 1);
    ASSERT_NE(copy->lpInstance, source->lpInstance);
    const SetupState& b = StateOf(*copy);
    EXPECT_EQ(b.info.swing, 33u);
    EXPECT_EQ(b.info.loopLength, a.info.loopLength);
    for (DWORD i = 0; i < kMaxSplits; ++i) {
        EXPECT_STREQ(b.splits[i].name, a.splits[i].name) << i;
        EXPECT_STREQ(b.splits[i].wavePath, a.splits[i].wavePath) << i;
        EXPECT_EQ(b.splits[i].volume, a.splits[i].volume) << i;
        EXPECT_EQ(b.splits[i].waveState, a.splits[i].waveState) << i;
        // For loaded splits, the copy has its own sample data, and its split points back at the
        // copy's state rather than the source's.
        if (a.splits[i].waveData != nullptr) {
            EXPECT_NE(b.splits[i].waveData, a.splits[i].waveData) << "own sample data " << i;
            EXPECT_EQ(b.splits[i].setup, &b) << i;
        }
    }
    ASSERT_EQ(b.sequencer.count, a.sequencer.count);
    EXPECT_EQ(std::memcmp(b.sequencer.events, a.sequencer.events, a.sequencer.count * sizeof(PatternEvent)),
              0);
    EXPECT_EQ(b.sequencer.transport.load(), TRANSPORT_STOPPED);
    EXPECT_EQ(b.sequencer.position.load(), 0.0);

    // The source is closed before the copy plays, so the copy's sound over 10 blocks of 4410
    // samples uses nothing freed with the source.
    Close(*source);
    ASSERT_EQ(plugin.Call(SYNOP_START, copy.get()), 1);
    bool sounded = false;
    for (int block = 0; block < 10; ++block)
        for (short s : RenderStereo(plugin, *copy, block * 4410, 4410))
            sounded |= s != 0;
    EXPECT_TRUE(sounded);
    Close(*copy);
}

TEST_F(DrumPluginTest, AnEngineThatCannotBeSetUpAnswersZeroAndClosesCleanly) {
    // Blocks of the voice buffers' size cannot be had: the mixer cannot be set up.
    const std::size_t previous = platform::SetGlobalMemoryLimit(10000);
    // Starts at 1, so the 0 expected below must come from the open.
    LONG answer = 1;
    auto failed = Open(nullptr, &answer);
    platform::SetGlobalMemoryLimit(previous);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(boxes.texts.empty()) << "the shortage is reported";
    // The instance is there for the host to close; nothing in between may touch the missing engine.
    ASSERT_NE(failed->lpInstance, nullptr);
    EXPECT_EQ(plugin.Call(SYNOP_START, failed.get()), 0);
    // Filled with 7, so any write by the failed instance would show.
    std::vector<short> buffer(256, 7);
    failed->lpBuffer = buffer.data();
    failed->nSamples = 256;
    EXPECT_EQ(plugin.Call(SYNOP_RENDER, failed.get()), 0);
    EXPECT_EQ(buffer, std::vector<short>(256, 7));
    Close(*failed);
    auto working = Open(nullptr, &answer);
    EXPECT_EQ(answer, 1) << "memory back: the next open works";
    Close(*working);
}

TEST_F(DrumPluginTest, ShowBindsAndLoadsTheKitHideUnbinds) {
    auto record = Open();
    const SetupState& setup = StateOf(*record);
    EXPECT_EQ(setup.splits[0].waveState, WAVE_STATE_NONE) << "nothing loaded before the first show";
    // Show binds the instance to the editor and loads its kit.
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
    EXPECT_NE(record->hwndEditor, nullptr);
    EXPECT_TRUE(IsWindowVisible(record->hwndEditor));
    EXPECT_EQ(setup.splits[0].waveState, WAVE_STATE_LOADED) << "an unmodified instance gets the first kit";
    EXPECT_NE(setup.splits[0].waveData, nullptr);
    // Kept, to check the window after hide has cleared the record's handle.
    HWND editor = record->hwndEditor;
    EXPECT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, record.get()), 1);
    EXPECT_EQ(record->hwndEditor, nullptr);
    EXPECT_FALSE(IsWindowVisible(editor));
    // Hide with no record answers 1, as in the answer table.
    EXPECT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, nullptr), 1);
    Close(*record);
    EXPECT_TRUE(IsWindow(editor)) << "closing instances leaves the window";
}

TEST_F(DrumPluginTest, ClosingTheShownInstanceLeavesTheEditorUsable) {
    auto first = Open();
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, first.get()), 1);
    // Lets the editor handle its pending messages while the first instance is still bound.
    platform::PumpMessages();
    Close(*first);
    platform::PumpMessages(); // the shown editor paints with nothing bound
    auto second = Open();
    // The same editor then takes a new instance.
    EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, second.get()), 1);
    Close(*second);
}

TEST_F(DrumPluginTest, AnEditorGoneWithItsHostWindowIsMadeAgainAtTheNextOpen) {
    auto first = OpenInHostWindow();
    ExpectShownIn(*first);
    const HWND lost = first->hwndEditor;
    // Destroying an owner window destroys the windows it owns, so the editor is gone without any
    // call to the plug-in.
    DestroyWindow(first->hwndHost);
    EXPECT_FALSE(IsWindow(lost)) << "the editor went with its host window";

    LONG answer = 0;
    auto second = OpenInHostWindow(&answer);
    EXPECT_EQ(answer, 1) << "the new window's creation";
    ExpectShownIn(*second);
    EXPECT_EQ(plugin.Call(SYNOP_HIDE_EDITOR, second.get()), 1);
    // first is closed after its host window is already gone.
    Close(*first);
    Close(*second);
    // The host window is destroyed only after the instance shown in it is closed.
    DestroyWindow(second->hwndHost);
}

TEST_F(DrumPluginTest, AnEditorGoneWithItsHostWindowIsMadeAgainAtTheNextShow) {
    auto first = OpenInHostWindow();
    auto second = OpenInHostWindow();
    ExpectShownIn(*first);
    // Here the second instance was opened before the editor was lost. It is therefore the show,
    // not an open, that must make a new editor.
    DestroyWindow(first->hwndHost);
    ExpectShownIn(*second);
    EXPECT_EQ(StateOf(*second).splits[0].waveState, WAVE_STATE_LOADED) << "bound to the new window";
    Close(*first);
    Close(*second);
    DestroyWindow(second->hwndHost);
}

} // namespace
