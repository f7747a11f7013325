// Finding, adding and moving notes before they are committed.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// Row 0: notes at 0, 96, 192 and 288, each 24 ticks long.
std::vector<PatternEvent> RowOfFour() {
    // Sorted by time, the order the engine's buffer keeps.
    std::vector<PatternEvent> events;
    for (int tick : {0, 96, 192, 288})
        AddPair(events, tick, 0);
    SortByTime(events);
    return events;
}

// Starts are listed in the model's row order, so the tests see any reordering rather than a sorted
// copy.
std::vector<int> StartsOfRow(const CPatternModel& model, int row) {
    std::vector<int> starts;
    for (const auto& note : model.GetRow(row))
        starts.push_back(note->start);
    return starts;
}

using casenames::PrintTo;

struct FindCase {
    const char* name;
    int tick;
    int row;
    int at;        // start of the note FindNoteAt answers, -1 for none
    int atOrAfter; // start of the note FindNoteAtOrAfter answers, -1 for none
};

class FindNotes : public testing::TestWithParam<FindCase> {};

// FindNoteAt answers the note whose start-to-end range includes the tick, the end too (tick 24
// finds the note at 0); FindNoteAtOrAfter answers the first note starting at or after the tick
// (tick 100 gives 192); empty rows and rows outside 0 to 15 give none.
TEST_P(FindNotes, AnswerTheCoveringAndTheNextNote) {
    PatternRig rig;
    rig.Load(RowOfFour());
    const GridNote* at = rig.model->FindNoteAt(GetParam().tick, GetParam().row);
    const GridNote* next = rig.model->FindNoteAtOrAfter(GetParam().tick, GetParam().row);
    EXPECT_EQ(at != nullptr ? at->start : -1, GetParam().at);
    EXPECT_EQ(next != nullptr ? next->start : -1, GetParam().atOrAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindNotes,
    testing::Values(FindCase{"AtTheStart", 0, 0, 0, 0}, FindCase{"AtTheEnd", 24, 0, 0, 96},
                    FindCase{"BetweenNotes", 25, 0, -1, 96}, FindCase{"InsideALaterNote", 100, 0, 96, 192},
                    FindCase{"AtTheLastStart", 288, 0, 288, 288}, FindCase{"AfterEveryNote", 400, 0, -1, -1},
                    FindCase{"EmptyRow", 0, 5, -1, -1}, FindCase{"NoSuchRow", 0, 16, -1, -1},
                    FindCase{"NegativeRow", 0, -1, -1, -1}),
    casenames::RowName());

struct AddCase {
    const char* name;
    int quantizeOn;
    int division;
    int tick;
    int endTick;
    int start;
    int end;
    int onTime;
    int offTime;
};

class AddNotes : public testing::TestWithParam<AddCase> {};

// The grid start and end are quantized, never negative, and 24 ticks apart, while the events keep
// the given ticks; only the commit moves the events to the grid values.
TEST_P(AddNotes, PlaceTheNoteAndKeepTheGivenTicksInItsEvents) {
    const AddCase& c = GetParam();
    PatternRig rig;
    rig.Load({});
    rig.model->SetQuantizeOn(c.quantizeOn);
    rig.model->SetQuantizeDivision(c.division);
    GridNote* note = rig.model->AddNote(c.tick, c.endTick, 3, 0, 90);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->start, c.start);
    EXPECT_EQ(note->end, c.end);
    EXPECT_EQ(note->velocity, 90);
    EXPECT_EQ(TimeOf(*note->noteOn), c.onTime);
    EXPECT_EQ(TimeOf(*note->noteOff), c.offTime);
    EXPECT_EQ(note->noteOn->status, 0x90);
    EXPECT_EQ(note->noteOff->status, 0x80);
    EXPECT_EQ(note->noteOn->data1, KeyOfRow(3));
    EXPECT_EQ(note->noteOff->data2, 90);
    EXPECT_EQ(rig.listener.calls, 1);

    rig.model->Select(note, 3, 0);
    rig.model->CommitAll(0);
    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_EQ(TimeOf(engine[0]), c.start);
    EXPECT_EQ(TimeOf(engine[1]), c.end);
}

// Here a grid step is 384 / division ticks: 143 snaps down to 96 at step 96, 71 to 48 at step 48,
// and 96, exactly half of 192, snaps up to 192; negative ticks start the note at 0 and put both
// events at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, AddNotes,
    testing::Values(AddCase{"QuantizeOffKeepsTheTick", 0, 4, 143, 144, 143, 167, 143, 144},
                    AddCase{"SixteenthsSnapTheStart", 1, 4, 143, 144, 96, 120, 143, 144},
                    AddCase{"ThirtySecondsSnapTheStart", 1, 8, 71, 72, 48, 72, 71, 72},
                    AddCase{"EighthsSnapUpHalfway", 1, 2, 96, 97, 192, 216, 96, 97},
                    AddCase{"NegativeTickStartsAtZero", 0, 4, -50, -49, 0, 24, 0, 0},
                    AddCase{"NegativeTickQuantizedStartsAtZero", 1, 4, -200, -199, 0, 24, 0, 0}),
    casenames::RowName());

// The note at 150 goes between 96 and 192, and the second note at 96 goes after the existing one
// with the same note-on time, so position 2 holds the new velocity of 64.
TEST(AddNote, GoesBeforeTheFirstNoteWhoseNoteOnIsLater) {
    PatternRig rig;
    rig.Load(RowOfFour());
    rig.model->SetQuantizeOn(0);
    rig.model->AddNote(150, 151, 0, 0, 64);
    rig.model->AddNote(96, 97, 0, 0, 64); // after the note already at 96
    EXPECT_EQ(StartsOfRow(*rig.model, 0), (std::vector<int>{0, 96, 96, 150, 192, 288}));
    EXPECT_EQ(rig.model->GetRow(0)[2]->velocity, 64);
}

// No note is added for an unbound model, for rows 16 or -1, or for a split key of 128, outside
// MIDI's 0 to 127; nothing is written and the listener is not called.
TEST(AddNote, AnswersNothingWhereNoNoteCanBeWritten) {
    PatternRig rig;
    CPatternModel unbound;
    EXPECT_EQ(unbound.AddNote(0, 1, 0, 0, 64), nullptr);

    rig.Load({});
    EXPECT_EQ(rig.model->AddNote(0, 1, 16, 0, 64), nullptr);
    EXPECT_EQ(rig.model->AddNote(0, 1, -1, 0, 64), nullptr);
    rig.state->splits[2].rootKey = 128;
    EXPECT_EQ(rig.model->AddNote(0, 1, 2, 0, 64), nullptr);
    EXPECT_EQ(rig.model->GetEventCount(), 0);
    EXPECT_EQ(rig.listener.calls, 0);
}

// One pass leaves no free entry, the other exactly one beside the controller; both are too few for
// a note's two events, so the count stays unchanged.
TEST(AddNote, NeedsRoomForBothEvents) {
    for (int count : {int(kMaxPatternEvents), int(kMaxPatternEvents) - 1}) {
        PatternRig rig;
        std::vector<PatternEvent> events;
        for (int i = 0; i < count / 2; ++i)
            AddPair(events, i * 2, i % 16);
        SortByTime(events);
        if (count % 2)
            events.push_back(EventAt(30000, 0xB0, 1, 1)); // a controller: part of no note
        rig.Load(events);
        EXPECT_EQ(rig.model->AddNote(40000, 40001, 0, 0, 64), nullptr) << count;
        rig.model->Select(rig.model->AddNote(40000, 40001, 0, 0, 64), 0, 1);
        rig.model->CommitAll(0);
        EXPECT_EQ(rig.EnginePattern().size(), std::size_t(count));
        EXPECT_EQ(rig.model->GetEventCount(), count);
    }
}

struct MoveCase {
    const char* name;
    int quantizeOn;
    int delta;
    std::vector<int> beforeCommit; // starts of row 0 after moving the note at 0
    std::vector<int> afterCommit;
};

class MoveSelections : public testing::TestWithParam<MoveCase> {};

// MoveSelection reorders a moved note only one step: a move past one neighbour is sorted at once,
// a move past two stays out of order until the commit, a quantized 50 snaps to 96, and -500 stops
// at 0; after the commit every note-off is 24 after its start.
TEST_P(MoveSelections, MoveFromTheNoteOnTimeAndReorderOneStep) {
    PatternRig rig;
    rig.Load(RowOfFour());
    rig.model->SetQuantizeOn(GetParam().quantizeOn);
    rig.model->Select(rig.model->GetRow(0)[0].get(), 0, 0);
    rig.model->MoveSelection(GetParam().delta);
    EXPECT_EQ(StartsOfRow(*rig.model, 0), GetParam().beforeCommit);
    EXPECT_EQ(rig.listener.calls, 1);
    rig.model->CommitAll(0);
    EXPECT_EQ(StartsOfRow(*rig.model, 0), GetParam().afterCommit);
    for (const auto& note : rig.model->GetRow(0))
        EXPECT_EQ(TimeOf(*note->noteOff), note->start + 24);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveSelections,
    testing::Values(
        MoveCase{"PastOneNeighbourReorders", 0, 150, {96, 150, 192, 288}, {96, 150, 192, 288}},
        MoveCase{"PastTwoStaysOutOfOrderUntilTheCommit", 0, 250, {96, 250, 192, 288}, {96, 192, 250, 288}},
        MoveCase{"QuantizedToTheGrid", 1, 50, {96, 96, 192, 288}, {96, 96, 192, 288}},
        MoveCase{"NeverBeforeZero", 0, -500, {0, 96, 192, 288}, {0, 96, 192, 288}}),
    casenames::RowName());

// The note at 192 moved back 150 lands at 42, one step before the note at 96.
TEST(MoveSelection, MovesALaterNoteBackPastItsNeighbour) {
    PatternRig rig;
    rig.Load(RowOfFour());
    rig.model->SetQuantizeOn(0);
    rig.model->Select(rig.model->GetRow(0)[2].get(), 0, 0);
    rig.model->MoveSelection(-150);
    EXPECT_EQ(StartsOfRow(*rig.model, 0), (std::vector<int>{0, 42, 96, 288}));
}

// Each delta counts from where the drag began, so 300 and then 100 give 288 + 100 = 388, and the
// note-on keeps 288 until a commit.
TEST(MoveSelection, MeasuresEachDeltaFromWhereTheDragBegan) {
    PatternRig rig;
    rig.Load(RowOfFour());
    rig.model->SetQuantizeOn(0);
    GridNote* note = rig.model->GetRow(0)[3].get();
    rig.model->Select(note, 0, 0);
    rig.model->MoveSelection(300);
    rig.model->MoveSelection(100);
    EXPECT_EQ(note->start, 388);
    EXPECT_EQ(TimeOf(*note->noteOn), 288);
}

// With nothing selected, no note changes and the listener is not called.
TEST(MoveSelection, WithNothingSelectedTellsNobody) {
    PatternRig rig;
    rig.Load(RowOfFour());
    rig.model->MoveSelection(96);
    EXPECT_EQ(rig.listener.calls, 0);
    EXPECT_EQ(StartsOfRow(*rig.model, 0), (std::vector<int>{0, 96, 192, 288}));
}

// A note imported with 200 ticks between its events shows in the grid as ending at 24; after the
// move and commit its note-off is 24 ticks after its note-on.
TEST(MoveSelection, AnImportedLongNoteLasts24TicksAfterItsCommit) {
    PatternRig rig;
    rig.Load({On(0, 4), Off(200, 4)});
    EXPECT_EQ(rig.model->GetRow(4)[0]->end, 24);
    rig.model->Select(rig.model->GetRow(4)[0].get(), 4, 0);
    rig.model->MoveSelection(96);
    rig.model->CommitAll(0);
    const std::vector<PatternEvent> engine = rig.EnginePattern();
    ASSERT_EQ(engine.size(), 2u);
    EXPECT_EQ(TimeOf(engine[0]), 96);
    EXPECT_EQ(TimeOf(engine[1]), 120);
}

} // namespace
} // namespace pattern_test
