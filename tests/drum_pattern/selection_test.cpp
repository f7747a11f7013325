// The selection: what each operation selects, the selection message it posts, and the selected velocities.
#include <gtest/gtest.h>

#include <functional>

#include "CaseNames.h"
#include "pattern_rig.h"

namespace pattern_test {
namespace {

// Row 0: notes at 0, 96, 192 and 288; row 1: a note at 0. Each 24 ticks long.
std::vector<PatternEvent> FourAndOne() {
    // The stable sort puts row 0's note-on at tick 0 ahead of row 1's, so engine indexes 0 to 4
    // are row 0 on, row 1 on, row 0 off, row 1 off, and the note-on at 96.
    std::vector<PatternEvent> events;
    for (int tick : {0, 96, 192, 288})
        AddPair(events, tick, 0);
    AddPair(events, 0, 1);
    SortByTime(events);
    return events;
}

// The index counts from the start of the row in the model's order.
GridNote* NoteOf(CPatternModel& model, int row, int index) {
    return model.GetRow(row)[std::size_t(index)].get();
}

// Encodes each entry as row * 10000 + start and sorts, so comparisons ignore selection order; row
// 1's note at 0 gives 10000.
std::vector<int> SelectedStarts(const CPatternModel& model) {
    std::vector<int> starts;
    for (const auto& entry : model.GetSelection())
        starts.push_back(entry.row * 10000 + entry.note->start);
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Selects without notifying, so setting up posts no selection message.
void SelectAll(CPatternModel& model) {
    for (int row = 0; row < kPatternRows; ++row)
        for (const auto& note : model.GetRow(row))
            model.Select(note.get(), row, 0);
}

using casenames::PrintTo;

// An action on the FourAndOne model and the number of selection messages it should post.
struct MessageCase {
    const char* name;
    std::function<void(CPatternModel&)> action;
    int messages;
};

class SelectionMessages : public testing::TestWithParam<MessageCase> {};

// Load already drained the messages from attaching, so only the action's are counted.
TEST_P(SelectionMessages, ArePostedAsTheSelectionChanges) {
    PatternRig rig;
    rig.Load(FourAndOne());
    GetParam().action(*rig.model);
    EXPECT_EQ(rig.window.TakeMessages(), GetParam().messages);
}

// Messages come only from real changes: selecting with notify 1, deselecting a listed note with
// its row, clearing a selection through ClearSelectionNotify, or CommitAll with 0; ClearSelection,
// SetSelectionVelocity and CommitAll with 1 post nothing. SelectRange posts once at the end, and
// nothing when it finds no note. Restricting to row 0, ticks 0 to 150, keeps the notes at 0 and 96
// and drops three, each posting once.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionMessages,
    testing::Values(
        MessageCase{"SelectWithNotify", [](CPatternModel& m) { m.Select(NoteOf(m, 0, 0), 0, 1); }, 1},
        MessageCase{"SelectWithoutNotify", [](CPatternModel& m) { m.Select(NoteOf(m, 0, 0), 0, 0); }, 0},
        MessageCase{"DeselectASelectedNote",
                    [](CPatternModel& m) {
                        m.Select(NoteOf(m, 0, 0), 0, 0);
                        m.Deselect(NoteOf(m, 0, 0), 0);
                    },
                    1},
        MessageCase{"DeselectAnUnselectedNote", [](CPatternModel& m) { m.Deselect(NoteOf(m, 0, 0), 0); }, 0},
        MessageCase{"DeselectWithAnotherRow",
                    [](CPatternModel& m) {
                        m.Select(NoteOf(m, 0, 0), 0, 0);
                        m.Deselect(NoteOf(m, 0, 0), 1);
                    },
                    0},
        MessageCase{"ClearSelectionNotifyWithASelection",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.ClearSelectionNotify();
                    },
                    1},
        MessageCase{"ClearSelectionNotifyWithNothingSelected",
                    [](CPatternModel& m) { m.ClearSelectionNotify(); }, 0},
        MessageCase{"ClearSelection",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.ClearSelection();
                    },
                    0},
        MessageCase{"SelectRangeWithNotifyOnceAtTheEnd",
                    [](CPatternModel& m) { m.SelectRange(0, 1000, 0, 1); }, 1},
        MessageCase{"SelectRangeFindingNoNote", [](CPatternModel& m) { m.SelectRange(1000, 2000, 0, 1); }, 0},
        MessageCase{"RestrictSelectionOncePerDroppedNote",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.RestrictSelection(0, 0, 0, 150);
                    },
                    3},
        MessageCase{"CommitAllWithoutKeepingTheSelection",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.CommitAll(0);
                    },
                    1},
        MessageCase{"CommitAllKeepingTheSelection",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.CommitAll(1);
                    },
                    0},
        MessageCase{"SetSelectionVelocity",
                    [](CPatternModel& m) {
                        SelectAll(m);
                        m.SetSelectionVelocity(50, 0);
                    },
                    0}),
    casenames::RowName());

// With the notify window cleared, neither a notifying Select nor ClearSelectionNotify posts.
TEST(Selection, WithoutANotifyWindowNothingIsPosted) {
    PatternRig rig;
    rig.Load(FourAndOne());
    rig.model->SetNotifyWindow(nullptr);
    rig.model->Select(NoteOf(*rig.model, 0, 0), 0, 1);
    rig.model->ClearSelectionNotify();
    EXPECT_EQ(rig.window.TakeMessages(), 0);
}

// Selecting the same note twice lists it once; the note's IsSelected flag is set and cleared with
// its list entry.
TEST(Selection, ANoteIsListedOnceAndItsFlagFollowsTheList) {
    PatternRig rig;
    rig.Load(FourAndOne());
    GridNote* note = NoteOf(*rig.model, 0, 1);
    rig.model->Select(note, 0, 0);
    rig.model->Select(note, 0, 1);
    EXPECT_EQ(rig.model->GetSelection().size(), 1u);
    EXPECT_TRUE(note->IsSelected());
    rig.model->Deselect(note, 0);
    EXPECT_TRUE(rig.model->GetSelection().empty());
    EXPECT_FALSE(note->IsSelected());
    rig.model->Select(nullptr, 0, 1); // what AddNote answers on a full pattern
    // A null note is ignored.
    EXPECT_TRUE(rig.model->GetSelection().empty());
}

struct RangeCase {
    const char* name;
    int from;
    int to;
    std::vector<int> selected; // starts in row 0
};

class SelectRanges : public testing::TestWithParam<RangeCase> {};

// Selection starts at the first note starting at or after from and goes on while notes end at or
// before to: from 50 to 200 takes the note at 96, ending 120, and stops at 192, ending 216.
TEST_P(SelectRanges, SelectFromTheFirstNoteAtOrAfterUntilOneEndsLater) {
    PatternRig rig;
    rig.Load(FourAndOne());
    rig.model->SelectRange(GetParam().from, GetParam().to, 0, 0);
    std::vector<int> starts;
    for (const auto& entry : rig.model->GetSelection())
        starts.push_back(entry.note->start);
    EXPECT_EQ(starts, GetParam().selected);
}

// An end equal to to counts as inside, so 96 to 216 keeps 192; when the first note found ends
// after to, as against 23 the note ending at 24 does, nothing is selected.
INSTANTIATE_TEST_SUITE_P(Table, SelectRanges,
                         testing::Values(RangeCase{"Everything", 0, 1000, {0, 96, 192, 288}},
                                         RangeCase{"StartsAtTheFirstNoteAtOrAfter", 1, 1000, {96, 192, 288}},
                                         RangeCase{"StopsAtTheFirstNoteEndingLater", 50, 200, {96}},
                                         RangeCase{"EndsIncluded", 96, 216, {96, 192}},
                                         RangeCase{"NoNoteAtOrAfter", 289, 1000, {}},
                                         RangeCase{"FirstNoteEndsTooLate", 0, 23, {}}),
                         casenames::RowName());

// Keeps selected notes in rows 0 to 1 that start at or after 90 and end by 216; both notes at 0
// start too early and lose their flags with their entries.
TEST(Selection, RestrictKeepsOnlyNotesInsideTheRowsAndTicks) {
    PatternRig rig;
    rig.Load(FourAndOne());
    SelectAll(*rig.model);
    rig.model->RestrictSelection(0, 1, 90, 216);
    EXPECT_EQ(SelectedStarts(*rig.model), (std::vector<int>{96, 192}));
    for (const auto& note : rig.model->GetRow(0))
        EXPECT_EQ(note->IsSelected(), note->start == 96 || note->start == 192);
}

// -1 when nothing is selected; otherwise the lowest velocity in the low byte and the highest in
// the high byte: 40 is 0x28 and 100 is 0x64, giving 0x6428, and 70, between them, changes nothing.
TEST(Selection, VelocityRangeHasTheHighestInTheHighByte) {
    PatternRig rig;
    std::vector<PatternEvent> events;
    AddPair(events, 0, 0, 40);
    AddPair(events, 96, 0, 100);
    AddPair(events, 192, 0, 70);
    SortByTime(events);
    rig.Load(events);
    EXPECT_EQ(rig.model->GetSelectionVelocityRange(), -1);
    rig.model->Select(NoteOf(*rig.model, 0, 0), 0, 0);
    rig.model->Select(NoteOf(*rig.model, 0, 1), 0, 0);
    EXPECT_EQ(rig.model->GetSelectionVelocityRange(), 0x6428);
    rig.model->Select(NoteOf(*rig.model, 0, 2), 0, 0);
    EXPECT_EQ(rig.model->GetSelectionVelocityRange(), 0x6428);
}

struct VelocityCase {
    const char* name;
    BYTE given;
    int stored;
};

class SelectionVelocities : public testing::TestWithParam<VelocityCase> {};

// Selects row 0's note at 96 and row 1's note at 0.
TEST_P(SelectionVelocities, AreSevenBitsAndNeverZero) {
    PatternRig rig;
    rig.Load(FourAndOne());
    rig.model->Select(NoteOf(*rig.model, 0, 1), 0, 0);
    rig.model->Select(NoteOf(*rig.model, 1, 0), 1, 0);

    // With 1 the model's notes take the value while the engine keeps 100; with 0 the value reaches
    // the engine's note-ons and the selection stays.
    rig.model->SetSelectionVelocity(GetParam().given, 1);
    for (const auto& entry : rig.model->GetSelection())
        EXPECT_EQ(entry.note->velocity, GetParam().stored);
    EXPECT_EQ(rig.EnginePattern()[4].data2, 100); // the note at 96: not committed yet

    rig.model->SetSelectionVelocity(GetParam().given, 0);
    std::vector<int> onVelocities;
    for (const PatternEvent& event : rig.EnginePattern())
        if (event.status == 0x90)
            onVelocities.push_back(event.data2);
    // Note-ons in engine order: row 0 at 0, row 1 at 0, then row 0 at 96, 192 and 288, so only the
    // second and third change.
    EXPECT_EQ(onVelocities, (std::vector<int>{100, GetParam().stored, GetParam().stored, 100, 100}));
    EXPECT_EQ(SelectedStarts(*rig.model), (std::vector<int>{96, 10000})); // still selected
}

// The stored value keeps the low seven bits and raises 0 to 1: 200 is 0xC8 and keeps 0x48, which
// is 72; 128 keeps 0 and becomes 1.
INSTANTIATE_TEST_SUITE_P(Table, SelectionVelocities,
                         testing::Values(VelocityCase{"ZeroBecomesOne", 0, 1},
                                         VelocityCase{"Largest", 127, 127},
                                         VelocityCase{"HighBitDropped", 200, 72},
                                         VelocityCase{"OnlyTheHighBitBecomesOne", 128, 1}),
                         casenames::RowName());

} // namespace
} // namespace pattern_test
