// The rebuild: pairing the engine's events into the notes of the 16 rows, completing notes, the marks a
// commit leaves for it, and binding to and from an instance.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// Sets the flags word, where a commit leaves its marks for the next rebuild.
PatternEvent WithFlags(PatternEvent event, WORD flags) {
    event.flags = flags;
    return event;
}

// Keeps the status's high nibble and replaces the channel: 0x90 with channel 9 becomes 0x99.
PatternEvent OnChannel(PatternEvent event, BYTE channel) {
    event.status = BYTE((event.status & 0xF0) | channel);
    return event;
}

struct EventPair {
    int on;
    int off;
};

using casenames::PrintTo;

// Engine events, root keys to set before loading, the expected notes with their event indexes, and
// the model's event count once any note-offs are added.
struct PairingCase {
    const char* name;
    std::vector<PatternEvent> events;
    std::vector<std::pair<int, LONG>> rootKeys; // split, root key
    std::vector<NoteView> notes;
    std::vector<EventPair> pairs; // per note: indexes of its events in the model's array
    int modelCount;
};

class Pairing : public testing::TestWithParam<PairingCase> {};

TEST_P(Pairing, GivesTheNotesOfEachRow) {
    const PairingCase& c = GetParam();
    PatternRig rig;
    for (const auto& [split, key] : c.rootKeys)
        rig.state->splits[split].rootKey = key;
    rig.Load(c.events);
    const CPatternModel& model = *rig.model;

    EXPECT_EQ(NotesOf(model), c.notes);
    std::vector<EventPair> pairs;
    for (int row = 0; row < kPatternRows; ++row)
        for (const auto& note : model.GetRow(row))
            pairs.push_back({int(note->noteOn - model.GetEvents()), int(note->noteOff - model.GetEvents())});
    ASSERT_EQ(pairs.size(), c.pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].on, c.pairs[i].on) << "note " << i;
        EXPECT_EQ(pairs[i].off, c.pairs[i].off) << "note " << i;
    }
    EXPECT_EQ(model.GetEventCount(), c.modelCount);
    EXPECT_EQ(rig.EnginePattern().size(), c.events.size()); // completing notes changes only the model
    // The extent is the time of the last event, so each case's events must be in time order; an
    // empty pattern gives 1.
    EXPECT_EQ(model.GetExtent(), c.events.empty() ? 1 : TimeOf(c.events.back()));
}

// A controller-change status, neither note-on nor note-off.
const PatternEvent kController = EventAt(10, 0xB0, 36, 1);

// A row is the split whose root key equals the event's key, the later split when two share it. A
// note-off or velocity-zero note-on closes the earliest open note of its key and channel, and
// every note spans 24 ticks however late that comes. A missing note-off is appended to the model's
// array. Other channels, unmapped keys and other statuses still count as events but make no notes.
// Flag 0xFFFE on either event selects the note.
INSTANTIATE_TEST_SUITE_P(
    Table, Pairing,
    testing::Values(
        PairingCase{"Empty", {}, {}, {}, {}, 0},
        PairingCase{"OneNote", {On(0, 2, 90), Off(24, 2)}, {}, {{2, 0, 24, 90, false}}, {{0, 1}}, 2},
        PairingCase{"TwoNoteOnsBeforeTheirNoteOffsCloseInOrder",
                    {On(0, 2), On(10, 2), Off(30, 2), Off(40, 2)},
                    {},
                    {{2, 0, 24, 100, false}, {2, 10, 34, 100, false}},
                    {{0, 2}, {1, 3}},
                    4},
        PairingCase{"NoteOnWithVelocityZeroClosesANote",
                    {On(0, 5), EventAt(50, 0x90, 41, 0)},
                    {},
                    {{5, 0, 24, 100, false}},
                    {{0, 1}},
                    2},
        PairingCase{"NoteOffLongAfterStillGivesA24TickNote",
                    {On(0, 1), Off(200, 1)},
                    {},
                    {{1, 0, 24, 100, false}},
                    {{0, 1}},
                    2},
        PairingCase{"MissingNoteOffIsAddedToTheModelOnly",
                    {On(100, 0)},
                    {},
                    {{0, 100, 124, 100, false}},
                    {{0, 1}},
                    2},
        PairingCase{"UnmatchedNoteOffBelongsToNoNote",
                    {Off(50, 1), On(100, 1), Off(124, 1)},
                    {},
                    {{1, 100, 124, 100, false}},
                    {{1, 2}},
                    3},
        PairingCase{
            "OtherChannelsAreIgnored", {OnChannel(On(0, 3), 9), OnChannel(Off(24, 3), 9)}, {}, {}, {}, 2},
        PairingCase{"NoteOffOnAnotherChannelClosesNothing",
                    {On(0, 3), OnChannel(Off(24, 3), 1), Off(48, 3)},
                    {},
                    {{3, 0, 24, 100, false}},
                    {{0, 2}},
                    3},
        PairingCase{"KeyOfNoSplitIsIgnored", {EventAt(0, 0x90, 80, 100)}, {}, {}, {}, 1},
        PairingCase{"KeysFrom128AreIgnored",
                    {EventAt(0, 0x90, 128, 100), EventAt(0, 0x90, 255, 100), EventAt(24, 0x80, 200, 0)},
                    {},
                    {},
                    {},
                    3},
        PairingCase{"OtherStatusesAreSkipped", {kController}, {}, {}, {}, 1},
        PairingCase{"SharedRootKeyBelongsToTheLaterSplit",
                    {EventAt(0, 0x90, 60, 100), EventAt(24, 0x80, 60, 0)},
                    {{3, 60}, {7, 60}},
                    {{7, 0, 24, 100, false}},
                    {{0, 1}},
                    2},
        PairingCase{"RootKeyOutsideTheKeyRangeMapsNothing", {On(0, 4), Off(24, 4)}, {{4, 200}}, {}, {}, 2},
        PairingCase{"NegativeRootKeyMapsNothing", {On(0, 4), Off(24, 4)}, {{4, -1}}, {}, {}, 2},
        PairingCase{"KeepMarkOnTheNoteOnSelects",
                    {WithFlags(On(0, 6), 0xFFFE), Off(24, 6)},
                    {},
                    {{6, 0, 24, 100, true}},
                    {{0, 1}},
                    2},
        PairingCase{"KeepMarkOnTheNoteOffSelects",
                    {On(0, 6), WithFlags(Off(24, 6), 0xFFFE)},
                    {},
                    {{6, 0, 24, 100, true}},
                    {{0, 1}},
                    2}),
    casenames::RowName());

// The note-off is appended after the three loaded events, at index 3, 24 ticks after the note-on
// with velocity 64, and the note points at it.
TEST(Rebuild, CompletesANoteWithoutNoteOffAfter24TicksAtVelocity64) {
    PatternRig rig;
    rig.Load({On(100, 0), On(200, 1), Off(224, 1)});
    const PatternEvent& added = rig.model->GetEvents()[3];
    EXPECT_EQ(added.status, 0x80);
    EXPECT_EQ(added.data1, KeyOfRow(0));
    EXPECT_EQ(added.data2, 64);
    EXPECT_EQ(TimeOf(added), 124);
    EXPECT_EQ(rig.model->GetRow(0)[0]->noteOff, &added);
}

// Only row 6's flag selects, listing the note once though both its events carry it; the other
// values select nothing. Afterwards no event keeps any flag, in the engine or the model.
TEST(Rebuild, ClearsTheMarksInTheEngineAndInTheModel) {
    PatternRig rig;
    rig.Load({WithFlags(On(0, 6), 0xFFFE), WithFlags(Off(24, 6), 0xFFFE), WithFlags(On(48, 2), 0xFFFF),
              WithFlags(Off(72, 2), 0x1234)});
    for (const PatternEvent& event : rig.EnginePattern())
        EXPECT_EQ(event.flags, 0);
    for (int i = 0; i < rig.model->GetEventCount(); ++i)
        EXPECT_EQ(rig.model->GetEvents()[i].flags, 0) << "event " << i;
    ASSERT_EQ(rig.model->GetSelection().size(), 1u);
    EXPECT_EQ(rig.model->GetSelection()[0].row, 6);
}

// The rebuild clears the flags read at load, so when deleting row 3's note commits the model, row
// 2's flagged note survives.
TEST(Rebuild, ADeletionMarkReadFromAStoredPatternDoesNotDeleteThatEvent) {
    PatternRig rig;
    rig.Load({WithFlags(On(0, 2), 0xFFFF), WithFlags(Off(24, 2), 0xFFFF), On(48, 3), Off(72, 3)});
    rig.model->Select(rig.model->GetRow(3)[0].get(), 3, 0);
    rig.model->DeleteSelection();
    EXPECT_EQ(NotesOf(*rig.model), (std::vector<NoteView>{{2, 0, 24, 100, false}}));
    EXPECT_EQ(rig.EnginePattern().size(), 2u);
}

// The engine is set without the rig's model knowing, then read by a separate model, which keeps
// the engine's flag, still selects from it and refuses edits: AddNote returns null, and deleting
// or a random rhythm leave the engine's two events alone.
TEST(Rebuild, ForReadingLeavesTheEngineAsItIsAndEditsNothing) {
    PatternRig rig;
    rig.SetEnginePattern({On(0, 6, 80), WithFlags(Off(24, 6), 0xFFFE)});
    CPatternModel preview;
    preview.AttachForReading(rig.state.get());
    EXPECT_EQ(NotesOf(preview), (std::vector<NoteView>{{6, 0, 24, 80, true}}));
    EXPECT_EQ(rig.EnginePattern()[1].flags, 0xFFFE);

    EXPECT_EQ(preview.AddNote(96, 120, 0, 0, 64), nullptr);
    preview.DeleteSelection();
    preview.RandomRhythm(0.5f, 6144, 6);
    EXPECT_EQ(rig.EnginePattern().size(), 2u);

    rig.model->Attach(rig.state.get()); // the editor's own model still finds the mark
    EXPECT_TRUE(rig.model->GetRow(6)[0]->IsSelected());
}

// (kMaxPatternEvents / 2 - 2) pairs fill all but four slots and three lone note-ons take three
// more, so only the earliest of row 15's notes gets a note-off and the others are dropped.
TEST(Rebuild, FullArrayDropsTheNotesItCannotComplete) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < int(kMaxPatternEvents) / 2 - 2; ++i)
        AddPair(events, i * 2, i % 15);
    SortByTime(events);
    for (int tick : {20000, 20001, 20002}) // room for one note-off only
        events.push_back(On(tick, 15));
    rig.Load(events);
    // The appended note-off brings the model to a full array.
    EXPECT_EQ(rig.model->GetEventCount(), int(kMaxPatternEvents));
    ASSERT_EQ(rig.model->GetRow(15).size(), 1u);
    EXPECT_EQ(rig.model->GetRow(15)[0]->start, 20000);

    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0); // the rest still edits
    rig.model->DeleteSelection();
    // The commit writes the model's array, added note-off included, minus the deleted pair, so the
    // engine holds kMaxPatternEvents - 2 and the next rebuild has the two slots row 15's other
    // notes need.
    EXPECT_EQ(rig.EnginePattern().size(), kMaxPatternEvents - 2);
    EXPECT_EQ(rig.model->GetRow(15).size(), 3u); // now they have room
}

// Detaching empties the notes and the selection, restores extent 1 and timing of 384 ticks per
// beat and 4 beats per bar, and notifies listeners once; dropping the selection posts no message.
TEST(Rebuild, AttachingNothingLeavesNoNotesAndTellsTheListeners) {
    PatternRig rig;
    rig.Load({On(0, 0), Off(24, 0)});
    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0);
    rig.model->Attach(nullptr);
    EXPECT_TRUE(NotesOf(*rig.model).empty());
    EXPECT_TRUE(rig.model->GetSelection().empty());
    EXPECT_EQ(rig.model->GetEventCount(), 0);
    EXPECT_EQ(rig.model->GetExtent(), 1);
    EXPECT_EQ(rig.listener.calls, 1);
    EXPECT_EQ(rig.model->GetTiming().ticksPerBeat, 384);
    EXPECT_EQ(rig.model->GetTiming().beatsPerBar, 4);
    EXPECT_EQ(rig.window.TakeMessages(), 0);
}

// The rig's own listener was added first, so first and second follow it; each Rebuild or
// NotifyListeners calls every registered listener once in that order.
TEST(Rebuild, TellsEveryListenerOnceInTheOrderOfRegistration) {
    PatternRig rig;
    std::vector<int> order;
    struct Recording : IPatternListener {
        std::vector<int>* order;
        int id;
        Recording(std::vector<int>* o, int i) : order(o), id(i) {}
        void OnPatternChanged() override { order->push_back(id); }
    } first(&order, 1), second(&order, 2);
    rig.model->AddListener(&first);
    rig.model->AddListener(&second);
    rig.Load({On(0, 0), Off(24, 0)});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    rig.model->Rebuild();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
    // A removed listener is skipped from then on.
    rig.model->RemoveListener(&first);
    rig.model->NotifyListeners();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 2}));
    // Both locals are destroyed before the rig, so the model must hold neither pointer by then.
    rig.model->RemoveListener(&second);
}

} // namespace
} // namespace pattern_test
