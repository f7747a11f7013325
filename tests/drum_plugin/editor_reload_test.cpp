// The editor's pattern view after the host loads a state into the instance it shows: the next edit must
// build on the loaded pattern, never write the one shown before back. On the core library.
#include "drummachine/app/CPulsatronApp.h"
#include "drummachine/editor/CEditorWnd.h"
#include "platform/mmio.h"
#include "plugin_rig.h"

using namespace drumrig;

namespace {

int CountNoteOns(const SetupState& setup, int key) {
    int count = 0;
    for (DWORD i = 0; i < setup.sequencer.count; ++i) {
        const PatternEvent& event = setup.sequencer.events[i];
        count += (event.status & 0xF0) == 0x90 && event.data2 != 0 && event.data1 == key;
    }
    return count;
}

TEST(EditorReload, AnEditAfterAHostStateLoadKeepsTheLoadedPattern) {
    MessageBoxSpy boxes;
    CPulsatronApp app{nullptr};
    auto shown = MakeRecord(1);
    auto other = MakeRecord(2);
    ASSERT_EQ(app.Dispatch(SYNOP_OPEN_INSTANCE, shown.get()), 1);
    ASSERT_EQ(app.Dispatch(SYNOP_OPEN_INSTANCE, other.get()), 1);
    ASSERT_EQ(app.Dispatch(SYNOP_SHOW_EDITOR, shown.get()), 1);
    CEditorWnd* editor = app.GetEditorWnd();
    ASSERT_NE(editor, nullptr);

    // The other instance gets a note on row 2 and its state goes to the shown one.
    CPatternModel writer;
    writer.Attach(&StateOf(*other));
    GridNote* loaded = writer.AddNote(0, 24, 2, 9, 100);
    ASSERT_NE(loaded, nullptr);
    writer.Select(loaded, 2, 0);
    writer.CommitAll(0);
    writer.Attach(nullptr);
    const int loadedKey = StateOf(*other).splits[2].rootKey;
    HMMIO stream = mmioOpenMemory();
    other->hmmioState = stream;
    ASSERT_EQ(app.Dispatch(SYNOP_SAVE_STATE, other.get()), 1);
    mmioSeek(stream, 0, SEEK_SET);
    shown->hmmioState = stream;
    ASSERT_EQ(app.Dispatch(SYNOP_LOAD_STATE, shown.get()), 1);
    mmioClose(stream, 0);
    platform::PumpMessages();

    // An edit in the editor: a note on row 5.
    CPatternModel& model = editor->Model();
    GridNote* added = model.AddNote(768, 792, 5, 9, 90);
    ASSERT_NE(added, nullptr);
    model.Select(added, 5, 0);
    model.CommitAll(0);
    const SetupState& after = StateOf(*shown);
    EXPECT_EQ(CountNoteOns(after, loadedKey), 1) << "the loaded note is kept";
    EXPECT_EQ(CountNoteOns(after, after.splits[5].rootKey), 1);
    EXPECT_EQ(after.sequencer.count, 4u);

    app.Dispatch(SYNOP_CLOSE_INSTANCE, shown.get());
    app.Dispatch(SYNOP_CLOSE_INSTANCE, other.get());
}

// The user clicks in the grid just before the host loads a state into the shown instance: the click's note
// goes into the loaded pattern, and nothing of the pattern shown before comes back.
TEST(EditorReload, AGridClickQueuedBeforeAHostStateLoadEditsTheLoadedPattern) {
    MessageBoxSpy boxes;
    Plugin plugin;
    auto shown = MakeRecord(1);
    auto other = MakeRecord(2);
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, shown.get()), 1);
    ASSERT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, other.get()), 1);
    StateOf(*other).sequencer.count = 0; // its state holds no pattern
    const std::vector<BYTE> empty = SaveState(plugin, *other);
    ASSERT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, shown.get()), 1);
    platform::PumpMessages();
    ASSERT_GT(StateOf(*shown).sequencer.count, 0u);

    POINT free{kEditArea.left + 300, kEditArea.top + kRowHeight * 5 + kRowHeight / 2};
    ClientToScreen(shown->hwndEditor, &free);
    platform::InjectMouseButton(platform::MouseButton::Left, true, free);
    platform::InjectMouseButton(platform::MouseButton::Left, false, free);
    LoadState(plugin, *shown, empty);
    platform::PumpMessages();
    const PatternSequencer& pattern = StateOf(*shown).sequencer;
    ASSERT_EQ(pattern.count, 2u) << "the click's note on and off, nothing else";
    EXPECT_EQ(pattern.events[0].data1, StateOf(*shown).splits[5].rootKey);

    plugin.Call(SYNOP_CLOSE_INSTANCE, shown.get());
    plugin.Call(SYNOP_CLOSE_INSTANCE, other.get());
}

} // namespace
