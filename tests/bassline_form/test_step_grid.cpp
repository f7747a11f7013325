// The step grid: hit testing, mouse editing of notes, octaves, accents and slides, its pictures and the host
// notification at every release.
#include "FormFixture.h"

#include <functional>
#include <string>

namespace {

// HitTestCell writes a 1-based column and row, or -1 for an axis that falls in a gap or outside.
// Cells include both ends: column 1 covers x 10..29 and column 2 starts at 30. A gap follows every
// group of four columns (x 95), and column 5 starts at 103. Rows 13 and 14 lie below a gap at y
// 200.
TEST(StepGridHitTest, CellsIncludeBothEndsAndGapsHitNothing) {
    struct Case {
        const char* what;
        int x, y, column, row;
    };
    const Case cases[] = {
        {"first cell's top-left corner", 10, 8, 1, 1},
        {"first cell's far corner, ends included", 29, 17, 1, 1},
        {"x 30 starts column 2", 30, 8, 2, 1},
        {"gap between the first and second group", 95, 8, -1, 1},
        {"next group starts at 103", 103, 8, 5, 1},
        {"last column's end", 372, 236, 16, 14},
        {"gap between the note rows and the accent row", 10, 200, 1, -1},
        {"accent row", 10, 214, 1, 13},
        {"left of the grid", 9, 8, -1, 1},
        {"below the slide row", 10, 246, 1, -1},
    };
    // The outputs start at 0, which no case expects, so a call that never writes them fails
    // instead of passing by chance.
    for (const Case& c : cases) {
        int column = 0, row = 0;
        TFormMirvelSynth::HitTestCell(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
    }
}

// Each test starts with all 16 steps resting, every gate on and the form shown with its intro
// finished. Callbacks from showing are cleared so they are not counted.
class StepGrid : public ShownForm {
  protected:
    void SetUp() override {
        ShownForm::SetUp();
        for (std::size_t s = 0; s < 16; ++s) {
            state.notes[s] = {'-', '-', '-'};
            state.accents[s] = state.slides[s] = 0;
            state.gates[s] = 1;
        }
        ShowAndFinishIntro();
        RecordedCallbacks().clear();
    }
    // Takes a 1-based step, so Note(1) reads notes[0].
    std::string Note(int step) const {
        const StepNote& n = state.notes[static_cast<std::size_t>(step - 1)];
        return std::string(n.begin(), n.end());
    }
};

// Row 3 is "a-", row 12 "c-", row 1 "b-".
TEST_F(StepGrid, MouseEditingScenarios) {
    // before seeds the state, mouse drives the fixture with events, and check inspects the state
    // afterwards.
    struct Case {
        const char* what;
        std::function<void(TSynthState&)> before;
        std::function<void(StepGrid&)> mouse;
        std::function<void(const TSynthState&)> check;
    };
    // Builds a StepNote from three characters, so "a-2" gives {'a', '-', '2'}.
    auto note = [](const char* text) { return StepNote{text[0], text[1], text[2]}; };
    const std::vector<Case> cases = {
        {"a click on a rest sets the row's note in octave 2", [](TSynthState&) {},
         [](StepGrid& t) { t.LeftClick(Cell(1, 3)); },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("a-2")); }},
        {"a click on a lit LED released on it raises the octave",
         [&](TSynthState& s) { s.notes[0] = note("a-2"); }, [](StepGrid& t) { t.LeftClick(Cell(1, 3)); },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("a-3")); }},
        {"octave 4 goes round to 2", [&](TSynthState& s) { s.notes[0] = note("a-4"); },
         [](StepGrid& t) { t.LeftClick(Cell(1, 3)); },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("a-2")); }},
        {"an octave that is no digit goes to 2", [&](TSynthState& s) { s.notes[0] = note("a-x"); },
         [](StepGrid& t) { t.LeftClick(Cell(1, 3)); },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("a-2")); }},
        {"dragging off the cell cancels the octave change and paints with the brush",
         [&](TSynthState& s) { s.notes[0] = note("a-3"); },
         [](StepGrid& t) {
             // The press on a-3 takes a-3 as the brush. Moving off the cell cancels the octave
             // step, and step 2 is painted with a-3.
             t.LeftDown(Cell(1, 3));
             t.LeftMove(Cell(2, 3));
             t.LeftUp(Cell(2, 3));
         },
         [&](const TSynthState& s) {
             EXPECT_EQ(s.notes[0], note("a-3"));
             EXPECT_EQ(s.notes[1], note("a-3"));
         }},
        {"another note row of a sounding step keeps its octave",
         [&](TSynthState& s) { s.notes[0] = note("c-4"); }, [](StepGrid& t) { t.LeftClick(Cell(1, 1)); },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("b-4")); }},
        {"a left drag renames sounding steps and keeps their octaves",
         [&](TSynthState& s) {
             // The press on resting step 1 sets a-2 and makes "a" the brush. Step 2 becomes a-3
             // (the name changes, octave 3 stays) and step 3 is already a-4.
             s.notes[1] = note("d#3");
             s.notes[2] = note("a-4");
         },
         [](StepGrid& t) {
             t.LeftDown(Cell(1, 3));
             t.LeftMove(Cell(2, 3));
             t.LeftMove(Cell(3, 3));
             t.LeftUp(Cell(3, 3));
         },
         [&](const TSynthState& s) {
             EXPECT_EQ(s.notes[0], note("a-2"));
             EXPECT_EQ(s.notes[1], note("a-3"));
             EXPECT_EQ(s.notes[2], note("a-4")) << "the same note stays as it is";
         }},
        {"a right drag clears every step it passes",
         [&](TSynthState& s) {
             for (int i = 0; i < 4; ++i)
                 s.notes[static_cast<std::size_t>(i)] = note("e-3");
         },
         [](StepGrid& t) {
             // The rows differ at each point, but every column passed (steps 1 to 3) is cleared
             // and step 4 is untouched.
             t.RightDown(Cell(1, 5));
             t.RightMove(Cell(2, 7));
             t.RightMove(Cell(3, 12));
             t.RightUp(Cell(3, 12));
         },
         [&](const TSynthState& s) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(s.notes[static_cast<std::size_t>(i)], note("---")) << i;
             EXPECT_EQ(s.notes[3], note("e-3"));
         }},
        {"a left click on an accent that is on turns it off, and the drag turns more off",
         [](TSynthState& s) { s.accents[0] = s.accents[1] = s.accents[2] = 1; },
         [](StepGrid& t) {
             // The press turns off step 1's accent, so the drag carries "off" to steps 2 and 3.
             t.LeftDown(Cell(1, kAccentRow));
             t.LeftMove(Cell(2, kAccentRow));
             t.LeftMove(Cell(3, kAccentRow));
             t.LeftUp(Cell(3, kAccentRow));
         },
         [](const TSynthState& s) {
             EXPECT_EQ(s.accents[0], 0);
             EXPECT_EQ(s.accents[1], 0);
             EXPECT_EQ(s.accents[2], 0);
         }},
        {"a drag that switched a slide on paints slides but no notes", [](TSynthState&) {},
         [](StepGrid& t) {
             // The brush set on the slide row switches on slides only. The move into note row 5 at
             // step 3 leaves its note a rest.
             t.LeftDown(Cell(1, kSlideRow));
             t.LeftMove(Cell(2, kSlideRow));
             t.LeftMove(Cell(3, 5));
             t.LeftUp(Cell(3, 5));
         },
         [&](const TSynthState& s) {
             EXPECT_EQ(s.slides[0], 1);
             EXPECT_EQ(s.slides[1], 1);
             EXPECT_EQ(s.notes[2], note("---"));
         }},
        {"a right click on an accent clears it", [](TSynthState& s) { s.accents[4] = 1; },
         [](StepGrid& t) {
             t.RightDown(Cell(5, kAccentRow));
             t.RightUp(Cell(5, kAccentRow));
         },
         [](const TSynthState& s) { EXPECT_EQ(s.accents[4], 0); }},
        {"with shift held nothing changes", [](TSynthState&) {},
         [](StepGrid& t) {
             // The loop below still expects one notification for this release, even though nothing
             // changes.
             t.LeftDown(Cell(1, 3), MK_SHIFT);
             t.LeftUp(Cell(1, 3));
         },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[0], note("---")); }},
        {"a drag started outside the cells paints rests in octave 2", [](TSynthState&) {},
         [](StepGrid& t) {
             // The press misses every cell, so no brush is taken from a cell. The note comes from
             // the row, in octave 2: row 12 at step 6 gives c-2.
             t.LeftDown(POINT{kGridLeft + 2, kGridTop + 2});
             t.LeftMove(Cell(6, 12));
             t.LeftUp(Cell(6, 12));
         },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[5], note("c-2")); }},
        {"a double click counts as a left click", [](TSynthState&) {},
         [](StepGrid& t) {
             // A double click arrives as WM_LBUTTONDBLCLK with MK_LBUTTON and is handled like a
             // press.
             t.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, Cell(2, 12));
             t.LeftUp(Cell(2, 12));
         },
         [&](const TSynthState& s) { EXPECT_EQ(s.notes[1], note("c-2")); }},
    };
    // Notes, accents and slides are reset before each case. Gates keep SetUp's 1 so the loop can
    // check that no case changes them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t s = 0; s < 16; ++s) {
            state.notes[s] = {'-', '-', '-'};
            state.accents[s] = state.slides[s] = 0;
        }
        c.before(state);
        // Clearing here leaves only notifications caused by the mouse events.
        RecordedCallbacks().clear();
        c.mouse(*this);
        c.check(state);
        for (std::size_t s = 0; s < 16; ++s)
            EXPECT_EQ(state.gates[s], 1) << "gates are never edited";
        // Every case, the shift case included, ends with exactly one SYNCB_CHANGED carrying host
        // id 77 and the fixture's record.
        ASSERT_EQ(RecordedCallbacks().size(), 1u) << "one notification per release";
        EXPECT_EQ(RecordedCallbacks()[0].code, SYNCB_CHANGED);
        EXPECT_EQ(RecordedCallbacks()[0].hostId, 77u);
        EXPECT_EQ(RecordedCallbacks()[0].record, record.get());
    }
}

// Rows run by semitone from b at row 1 down to c at row 12 (a row 3, g# row 4, c# row 11). The LED
// colour picks the octave: 2 gives kLedColours[0], 3 gives [1], 4 gives [2].
TEST_F(StepGrid, ShowsEachStepsNoteByOctaveAndItsMarks) {
    state.notes[0] = {'c', '-', '2'};
    state.notes[1] = {'c', '#', '3'};
    state.notes[2] = {'b', '-', '4'};
    state.notes[3] = {'c', '-', '5'}; // no picture for octave 5
    state.accents[4] = 1;
    state.slides[5] = 1;
    form->DrawPattern();
    // c-2 at step 1 lights row 12 in the first LED colour.
    EXPECT_EQ(CellColour(1, 12), kLedColours[0]);
    EXPECT_EQ(CellColour(2, 11), kLedColours[1]);
    EXPECT_EQ(CellColour(3, 1), kLedColours[2]);
    EXPECT_EQ(CellColour(4, 12), kCellColour);
    EXPECT_EQ(CellColour(5, kAccentRow), kLedColours[0]);
    EXPECT_EQ(CellColour(6, kSlideRow), kLedColours[0]);
    // Step 5's accent and step 6's slide stay in their own rows and columns.
    EXPECT_EQ(CellColour(6, kAccentRow), kCellColour);
    // Row 11 (c#) in column 1 stays unlit because step 1 is c.
    EXPECT_EQ(CellColour(1, 11), kCellColour);
    // The window shows the grid at its place.
    EXPECT_EQ(GetPixel(form->FaceDC(), kGridLeft + kColumnX[1] + 8, kGridTop + kRowY[10] + 3),
              kLedColours[1]);
    // Clearing a note restores the skin's cell.
    state.notes[0] = {'-', '-', '-'};
    form->DrawPattern();
    EXPECT_EQ(CellColour(1, 12), kCellColour);
}

// Clear1Click resets accents, slides and notes only over the first 16 steps.
TEST_F(StepGrid, ClearEmptiesNotesAndMarksButKeepsGates) {
    state.notes[3] = {'g', '#', '3'};
    state.accents[3] = state.slides[3] = 1;
    state.notes[20] = {'e', '-', '2'};
    form->Clear1Click();
    EXPECT_EQ(state.notes[3], (StepNote{'-', '-', '-'}));
    EXPECT_EQ(state.accents[3], 0);
    EXPECT_EQ(state.slides[3], 0);
    EXPECT_EQ(state.gates[3], 1);
    EXPECT_EQ(state.notes[20], (StepNote{'e', '-', '2'})) << "steps beyond 16 stay";
    // g# sits on row 4, so cell (4, 4) falls back to the skin colour.
    EXPECT_EQ(CellColour(4, 4), kCellColour);
    ASSERT_EQ(RecordedCallbacks().size(), 1u);
    // Once hidden, a second Clear1Click adds no notification.
    form->Hide();
    form->Clear1Click();
    EXPECT_EQ(RecordedCallbacks().size(), 1u) << "a hidden form does not notify";
}

} // namespace
