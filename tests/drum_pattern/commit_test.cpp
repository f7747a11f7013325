// Commits: what reaches the engine's event buffer, under its lock, with which marks, which messages sound or
// release notes while the transport plays, and where the sequencer continues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CaseNames.h"
#include "DivoDavuza/PatternSequencer.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// Packs a short MIDI message with the status in the low byte, then the key, then the velocity:
// Message(0x90, 37, 100) gives 0x642590.
DWORD Message(BYTE status, int key, int velocity) {
    return DWORD(status) | DWORD(key) << 8 | DWORD(velocity) << 16;
}

// Notes at 0 (row 0), 96 (row 1) and 192 (row 2), 24 ticks each.
std::vector<PatternEvent> ThreeNotes() {
    std::vector<PatternEvent> events;
    AddPair(events, 0, 0);
    AddPair(events, 96, 1);
    AddPair(events, 192, 2);
    return events;
}

// Every event must have flags 0, so no edit mark may be left behind, and times must not decrease;
// equal times are allowed.
void ExpectSortedWithoutMarks(const std::vector<PatternEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].flags, 0) << "event " << i;
        if (i > 0) {
            EXPECT_LE(TimeOf(events[i - 1]), TimeOf(events[i])) << "event " << i;
        }
    }
}

// Rebuilding a second model from the engine gives the notes the committed model shows.
void ExpectEngineReproducesTheModel(PatternRig& rig) {
    // A second model attached to the same state rebuilds its notes from the engine's buffer;
    // because nothing is selected in it, the expected notes have their selection cleared first.
    CPatternModel fresh;
    fresh.Attach(rig.state.get());
    std::vector<NoteView> expected = NotesOf(*rig.model);
    for (NoteView& note : expected)
        note.selected = false;
    EXPECT_EQ(NotesOf(fresh), expected);
    EXPECT_EQ(fresh.GetEventCount(), rig.model->GetEventCount());
}

// With quantize off, the note at 0 moves to exactly 300, with its note-off at 324; after the notes
// at 96 and 192, sorting puts it at entries 4 and 5, and CommitAll(0) also drops the selection.
TEST(CommitAll, WritesTheSortedArrayAndRebuilds) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->SetQuantizeOn(0);
    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0);
    rig.model->MoveSelection(300);
    rig.model->CommitAll(0);

    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 6u);
    ExpectSortedWithoutMarks(engine);
    EXPECT_EQ(TimeOf(engine[4]), 300);
    EXPECT_EQ(engine[4].data1, KeyOfRow(0));
    EXPECT_EQ(TimeOf(engine[5]), 324);
    EXPECT_TRUE(rig.model->GetSelection().empty());
    ExpectEngineReproducesTheModel(rig);
}

// CommitAll(1) keeps the two moved notes selected at their new places, 96 and 288, while the
// untouched row-1 note stays unselected; the committed model and the engine both keep flags 0.
TEST(CommitAll, KeepingTheSelectionSelectsTheSameNotesAgain) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0);
    rig.model->Select(rig.model->GetRow(2)[0].get(), 2, 0);
    rig.model->MoveSelection(96);
    rig.model->CommitAll(1);

    EXPECT_EQ(
        NotesOf(*rig.model),
        (std::vector<NoteView>{{0, 96, 120, 100, true}, {1, 96, 120, 100, false}, {2, 288, 312, 100, true}}));
    ExpectSortedWithoutMarks(rig.EnginePattern());
    for (int i = 0; i < rig.model->GetEventCount(); ++i)
        EXPECT_EQ(rig.model->GetEvents()[i].flags, 0);
    EXPECT_EQ(rig.window.TakeMessages(), 0);
}

// With nothing selected, none of the three commits notifies the listener or posts to the window; a
// model never attached to a state ignores every edit and keeps 0 events.
TEST(CommitAll, WithoutAnInstanceOrASelectionDoesNothing) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.listener.calls = 0;
    rig.model->CommitAll(0);
    rig.model->CommitSelectionRange(0);
    rig.model->DeleteSelection();
    EXPECT_EQ(rig.listener.calls, 0);
    EXPECT_EQ(rig.window.TakeMessages(), 0);

    CPatternModel unbound;
    unbound.CommitAll(0);
    unbound.DeleteSelection();
    unbound.RandomVelocity(20, 128, 0);
    unbound.RandomRhythm(0.5f, 6144, 0);
    EXPECT_EQ(unbound.GetEventCount(), 0);
}

// The test takes the sequencer's mutex itself, so the commit on the other thread must block; 50 ms
// only shows that it has not finished by then.
TEST(CommitAll, WaitsForTheSequencerLock) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0);
    rig.model->MoveSelection(384);

    WaitForSingleObject(rig.Sequencer().lock, INFINITE);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        rig.model->CommitAll(0);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    // After the lock is released the moved note lands at 384, after 96 and 192, so it becomes
    // entry 4.
    EXPECT_EQ(TimeOf(rig.Sequencer().events[0]), 0); // nothing written while the render holds the lock
    ReleaseMutex(rig.Sequencer().lock);
    editor.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(TimeOf(rig.EnginePattern()[4]), 384);
}

// At tick 100 only the row-1 note, from 96 to 120, covers the position, so the one message is its
// note-on with the new velocity of 90; the sorted buffer is 0, 24, 96, 120, …, so the sequencer
// resumes at entry 3.
TEST(CommitAll, WhilePlayingSoundsTheNotesUnderThePositionAndMovesTheSequencer) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    for (int row : {0, 1, 2})
        rig.model->Select(rig.model->GetRow(row)[0].get(), row, 0);
    rig.model->SetSelectionVelocity(90, 1);
    rig.Play(99.6); // whole ticks: 100
    rig.model->CommitAll(0);

    ASSERT_EQ(rig.spy.sent.size(), 1u);
    EXPECT_EQ(rig.spy.sent[0].message, Message(0x90, KeyOfRow(1), 90));
    EXPECT_TRUE(rig.spy.sent[0].lockFree);
    EXPECT_EQ(rig.Sequencer().index, 3u); // the note-off at 120, the first event after 100
    EXPECT_EQ(rig.Sequencer().current, rig.Sequencer().events + 3);
}

// While recording, a commit sends no message and leaves the sequencer's index where it was.
TEST(CommitAll, WhileRecordingSendsNothingAndLeavesTheSequencer) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->Select(rig.model->GetRow(1)[0].get(), 1, 0);
    rig.Record(100);
    rig.model->CommitAll(0);
    EXPECT_TRUE(rig.spy.sent.empty());
    EXPECT_EQ(rig.Sequencer().index, 0u);
}

// At 110 the row-1 note sounds but the row-2 note, from 192 to 216, does not, so only key 1's
// note-off is sent, and engineCount 6 shows it went out before the buffer shrank to 2 events.
TEST(DeleteSelection, WhilePlayingReleasesTheNoteBeforeRewritingTheBuffer) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->Select(rig.model->GetRow(1)[0].get(), 1, 0);
    rig.model->Select(rig.model->GetRow(2)[0].get(), 2, 0);
    rig.Play(110);
    rig.model->DeleteSelection();

    ASSERT_EQ(rig.spy.sent.size(), 1u);
    EXPECT_EQ(rig.spy.sent[0].message, Message(0x80, KeyOfRow(1), 0));
    EXPECT_TRUE(rig.spy.sent[0].lockFree);
    EXPECT_EQ(rig.spy.sent[0].engineCount, 6u);
    EXPECT_EQ(rig.EnginePattern().size(), 2u);
    EXPECT_EQ(rig.Sequencer().index, 1u); // EventAfter(110) on [0, 24] answers count - 1
    EXPECT_EQ(NotesOf(*rig.model), (std::vector<NoteView>{{0, 0, 24, 100, false}}));
}

// Deleting every note empties the buffer and puts both index and current back at the start; the
// model's extent is then 1.
TEST(DeleteSelection, OfEverythingWhilePlayingLeavesTheSequencerAtTheStart) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.model->SelectRange(0, 1000, 0, 0);
    rig.model->SelectRange(0, 1000, 1, 0);
    rig.model->SelectRange(0, 1000, 2, 0);
    rig.Play(500);
    rig.model->DeleteSelection();
    EXPECT_EQ(rig.Sequencer().count, 0u);
    EXPECT_EQ(rig.Sequencer().index, 0u);
    EXPECT_EQ(rig.Sequencer().current, rig.Sequencer().events);
    EXPECT_EQ(rig.model->GetExtent(), 1);
}

// The loaded note-on at 0 has no note-off, so the model adds one at 24 at the array's end;
// deleting row 2 must still write on 0, off 24, on 48, off 72 in time order.
TEST(DeleteSelection, KeepsEventsTheRebuildAppendedInTimeOrder) {
    PatternRig rig;
    std::vector<PatternEvent> events = {On(0, 0)}; // its note-off is added after 24 ticks, at the array's end
    AddPair(events, 48, 1);
    AddPair(events, 96, 2);
    rig.Load(events);
    rig.model->Select(rig.model->GetRow(2)[0].get(), 2, 0);
    rig.model->DeleteSelection();
    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 4u);
    ExpectSortedWithoutMarks(engine);
    EXPECT_EQ(engine[1].status, 0x80);
    EXPECT_EQ(TimeOf(engine[1]), 24);
}

using casenames::PrintTo;

// delta moves the selected note, and newRootKey changes the row's split key after loading, which
// the commit then writes into the note's events.
struct RangeMessageCase {
    const char* name;
    int row;
    int delta;
    LONG newRootKey; // 0 keeps the key
    TransportState transport;
    std::vector<DWORD> messages;
};

class CommitSelectionRangeMessages : public testing::TestWithParam<RangeMessageCase> {};

// The position is set to 100, inside the row-1 note from 96 to 120; the note is moved, given
// velocity 50 with the selection kept, and only its range is committed.
TEST_P(CommitSelectionRangeMessages, FollowWhetherTheNoteWasAndIsUnderThePosition) {
    const RangeMessageCase& c = GetParam();
    PatternRig rig;
    rig.Load(ThreeNotes());
    if (c.newRootKey != 0)
        rig.state->splits[c.row].rootKey = c.newRootKey;
    rig.model->SetQuantizeOn(0);
    rig.model->Select(rig.model->GetRow(c.row)[0].get(), c.row, 0);
    rig.model->MoveSelection(c.delta);
    rig.model->SetSelectionVelocity(50, 1);
    rig.state->sequencer.position = 100;
    rig.state->sequencer.transport = c.transport;
    rig.model->CommitSelectionRange(1);

    std::vector<DWORD> sent;
    for (const auto& s : rig.spy.sent) {
        sent.push_back(s.message);
        EXPECT_TRUE(s.lockFree);
    }
    EXPECT_EQ(sent, c.messages);
    ASSERT_EQ(rig.model->GetSelection().size(), 1u);
    EXPECT_EQ(rig.model->GetSelection()[0].note->velocity, 50);
    ExpectSortedWithoutMarks(rig.EnginePattern());
}

// Moving row 1 by 200 puts it at 296 to 320, away from 100, so key 37 is released; moving row 0 by
// 90 puts it at 90 to 114, under 100, so key 36 sounds at its velocity from before the edit, 100;
// row 2, from 192 to 216, is never under the position.
INSTANTIATE_TEST_SUITE_P(
    Table, CommitSelectionRangeMessages,
    testing::Values(
        RangeMessageCase{"StillUnderThePositionSendsNothing", 1, 0, 0, TRANSPORT_PLAYING, {}},
        RangeMessageCase{"MovedAwaySendsTheNoteOff", 1, 200, 0, TRANSPORT_PLAYING, {Message(0x80, 37, 0)}},
        RangeMessageCase{"MovedUnderSendsTheNoteOnWithItsFormerVelocity",
                         0,
                         90,
                         0,
                         TRANSPORT_PLAYING,
                         {Message(0x90, 36, 100)}},
        RangeMessageCase{"KeyChangedUnderThePositionReleasesTheOldKeyAndSoundsTheNew",
                         1,
                         0,
                         70,
                         TRANSPORT_PLAYING,
                         {Message(0x80, 37, 0), Message(0x90, 70, 100)}},
        RangeMessageCase{"KeyChangedAwayFromThePositionSendsNothing", 2, 0, 70, TRANSPORT_PLAYING, {}},
        RangeMessageCase{"StoppedSendsNothing", 1, 200, 0, TRANSPORT_STOPPED, {}},
        RangeMessageCase{"RecordingSendsNothing", 0, 90, 0, TRANSPORT_RECORDING, {}}),
    casenames::RowName());

// Setting a velocity commits without a move, and the note-on and note-off both take the row's new
// key of 70; the row still has one note.
TEST(CommitSelectionRange, WritesTheNewKeyIntoBothEvents) {
    PatternRig rig;
    rig.Load(ThreeNotes());
    rig.state->splits[2].rootKey = 70;
    rig.model->Select(rig.model->GetRow(2)[0].get(), 2, 0);
    rig.model->SetSelectionVelocity(80, 0);
    const std::vector<PatternEvent> engine = rig.EnginePattern();
    EXPECT_EQ(engine[4].data1, 70);
    EXPECT_EQ(engine[5].data1, 70);
    EXPECT_EQ(rig.model->GetRow(2).size(), 1u);
}

// 40 notes give 80 events, and the second row-4 note (i = 20) has its note-on at entry 40; entries
// 0 and 79, changed directly in the engine, must survive, so only the edited slice is copied.
TEST(CommitSelectionRange, CopiesOnlyTheSliceTheEditTouched) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < 40; ++i)
        AddPair(events, i * 96, i % 16);
    rig.Load(events);
    rig.Sequencer().events[0].data2 = 11; // changed behind the model's back, far from the edit
    rig.Sequencer().events[79].data1 = 40;
    rig.model->Select(rig.model->GetRow(4)[1].get(), 4, 0); // the note at 20 * 96
    rig.model->SetSelectionVelocity(30, 0);

    const std::vector<PatternEvent> engine = rig.EnginePattern();
    EXPECT_EQ(engine[0].data2, 11);
    EXPECT_EQ(engine[79].data1, 40);
    EXPECT_EQ(engine[40].data2, 30);
    EXPECT_EQ(engine.size(), 80u);
}

// The model completes the unpaired note-on with a note-off the engine lacks, so their arrays
// differ and the whole sorted array must be written, with keys 36, 37 and 38 in pairs.
TEST(CommitSelectionRange, AfterTheRebuildAppendedEventsWritesTheWholeArray) {
    PatternRig rig;
    std::vector<PatternEvent> events = {On(0, 0)}; // completed with a note-off in the model only
    AddPair(events, 96, 1);
    AddPair(events, 192, 2);
    rig.Load(events);
    rig.model->Select(rig.model->GetRow(2)[0].get(), 2, 0);
    rig.model->SetSelectionVelocity(50, 0);

    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 6u);
    ExpectSortedWithoutMarks(engine);
    const std::vector<int> keys = {36, 36, 37, 37, 38, 38};
    for (std::size_t i = 0; i < engine.size(); ++i)
        EXPECT_EQ(engine[i].data1, keys[i]) << "event " << i;
    EXPECT_EQ(engine[4].data2, 50);
    ExpectEngineReproducesTheModel(rig);
}

// A full buffer of notes 4 ticks apart ends with the last note's note-off, so the edited slice
// ends at the buffer's last entry and the copy must stop there.
TEST(CommitSelectionRange, OnAFullPatternEndingWithTheEditStaysInsideTheBuffer) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < int(kMaxPatternEvents) / 2; ++i)
        AddPair(events, i * 4, i % 16);
    SortByTime(events);
    rig.Load(events);
    const int lastRow = (int(kMaxPatternEvents) / 2 - 1) % 16;
    GridNote* last = rig.model->GetRow(lastRow).back().get();
    EXPECT_EQ(last->noteOff, rig.model->GetEvents() + kMaxPatternEvents - 1);
    rig.model->Select(last, lastRow, 0);
    rig.model->SetSelectionVelocity(33, 0); // the slice ends with the buffer's last entry

    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), kMaxPatternEvents);
    EXPECT_EQ(engine[kMaxPatternEvents - 1].status, 0x80);
    EXPECT_EQ(rig.model->GetRow(lastRow).back()->velocity, 33);
    ExpectSortedWithoutMarks(engine);
}

// A render thread takes the lock over and over and counts faults: a count over the maximum, an
// index past the count, current out of step with index, an event with flags 0xFFFF, or times out
// of order.
TEST(Commits, NeverShowARenderAnUnsortedOrHalfWrittenBuffer) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    for (int i = 0; i < 64; ++i)
        AddPair(events, i * 48, i % 16);
    SortByTime(events);
    rig.Load(events);

    std::atomic<bool> stop{false};
    std::atomic<int> faults{0};
    std::thread render([&] {
        while (!stop) {
            SequencerLockScope lock(rig.Sequencer());
            const PatternSequencer& s = rig.Sequencer();
            if (s.count > kMaxPatternEvents || s.index > s.count || s.current != s.events + s.index)
                ++faults;
            for (DWORD i = 0; i < s.count; ++i)
                if (s.events[i].flags == 0xFFFF || (i > 0 && TimeOf(s.events[i - 1]) > TimeOf(s.events[i])))
                    ++faults;
        }
    });
    rig.Play(700);
    for (int round = 0; round < 200; ++round) {
        const int row = round % 16;
        // Quantize is on in two rounds of three, the row's notes move by ±96 in turn, and a
        // quarter of the rounds commit through SetSelectionVelocity instead of CommitAll.
        rig.model->SetQuantizeOn(round % 3 != 0);
        rig.model->SelectRange(0, 100000, row, 0);
        rig.model->MoveSelection(round % 2 ? 96 : -96);
        if (round % 4 == 0)
            rig.model->SetSelectionVelocity(BYTE(round), 0);
        else
            rig.model->CommitAll(round % 4 == 1);
        rig.model->ClearSelection();
        // Each round also adds a note in another row and selects it; one round in five deletes it,
        // and the others commit it.
        rig.model->Select(rig.model->AddNote(round * 7, round * 7 + 1, (row + 5) % 16, 0, 64), (row + 5) % 16,
                          0);
        if (round % 5 == 0)
            rig.model->DeleteSelection();
        else
            rig.model->CommitAll(0);
    }
    stop = true;
    render.join();
    EXPECT_EQ(faults, 0);
    ExpectSortedWithoutMarks(rig.EnginePattern());
    ExpectEngineReproducesTheModel(rig);
}

} // namespace
} // namespace pattern_test
