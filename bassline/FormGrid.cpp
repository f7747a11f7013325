// Editing the step grid with the mouse: notes, octaves, accents and slides of steps 1 to 16 of the bound
// state, painted along a drag. Runs on the host's user-interface thread.
#include "bassline/FormLayout.h"
#include "bassline/FormMirvelSynth.h"

namespace {

constexpr char kNoteNames[] = "c-c#d-d#e-f-f#g-g#a-a#b-";

// Letter and accidental of note row 1 (b) to 12 (c).
char RowLetter(int row) {
    return kNoteNames[2 * (12 - row)];
}
char RowAccidental(int row) {
    return kNoteNames[2 * (12 - row) + 1];
}

bool HasRowName(const StepNote& note, int row) {
    return note[0] == RowLetter(row) && note[1] == RowAccidental(row);
}

// A step that sounds none of the twelve notes counts as a rest.
bool IsRest(const StepNote& note) {
    return NoteNameIndex(note[0], note[1]) < 0;
}

// 2 -> 3 -> 4 -> 2; an octave that is no digit of these (only a pattern file can hold one) starts again at 2.
char NextOctave(char octave) {
    return octave == '2' ? '3' : (octave == '3' ? '4' : '2');
}

} // namespace

void TFormMirvelSynth::stepseqMouseDown(TMouseButton button, ShiftState shift, int x, int y) {
    if (shift != ssLeft && shift != ssRight && shift != (ssLeft | ssDouble))
        return;
    brushNote_ = {'-', '-', '-'};
    brushSlide_ = brushAccent_ = 0;
    pendingStep_ = -1;
    int column = -1, row = -1;
    HitTestCell(x, y, column, row);
    if (column < 0 || row < 0) {
        brushNote_[2] = shift == ssLeft ? '2' : '-';
        painting_ = true;
        DrawPattern();
        return;
    }
    painting_ = true;
    const std::size_t step = static_cast<std::size_t>(column - 1);
    TSynthState& state = *bound_;
    const bool right = button == TMouseButton::mbRight;
    if (row == kAccentRow || row == kSlideRow) {
        auto& flags = row == kAccentRow ? state.accents : state.slides;
        int& brush = row == kAccentRow ? brushAccent_ : brushSlide_;
        // Left toggles, right clears.
        flags[step] = brush = (flags[step] == 0 && !right) ? 1 : 0;
    } else if (!right) {
        StepNote& note = state.notes[step];
        if (HasRowName(note, row)) {
            pendingStep_ = static_cast<int>(step);
            pendingColumn_ = column;
            pendingRow_ = row;
        } else if (IsRest(note)) {
            note = {RowLetter(row), RowAccidental(row), '2'};
        } else {
            note[0] = RowLetter(row);
            note[1] = RowAccidental(row);
        }
        brushNote_ = note;
    } else {
        state.notes[step] = {'-', '-', '-'};
    }
    EditsMade();
    DrawPattern();
}

void TFormMirvelSynth::stepseqMouseMove(ShiftState shift, int x, int y) {
    if ((shift != ssLeft && shift != ssRight) || !painting_)
        return;
    int column = -1, row = -1;
    HitTestCell(x, y, column, row);
    if (column < 0 || row < 0) {
        DrawPattern();
        return;
    }
    if (pendingStep_ >= 0 && (column != pendingColumn_ || row != pendingRow_))
        pendingStep_ = -1;
    const std::size_t step = static_cast<std::size_t>(column - 1);
    TSynthState& state = *bound_;
    if (row == kAccentRow) {
        state.accents[step] = brushAccent_;
    } else if (row == kSlideRow) {
        state.slides[step] = brushSlide_;
    } else {
        // A drag that switched an accent or slide on paints no notes.
        if (brushAccent_ == 1 || brushSlide_ == 1)
            return;
        StepNote& note = state.notes[step];
        if (shift == ssLeft) {
            if (!HasRowName(note, row)) {
                if (IsRest(note))
                    note[2] = brushNote_[2] != '-' ? brushNote_[2] : '2';
                note[0] = RowLetter(row);
                note[1] = RowAccidental(row);
            }
        } else {
            note = {'-', '-', '-'};
        }
    }
    EditsMade();
    DrawPattern();
}

void TFormMirvelSynth::stepseqMouseUp() {
    brushNote_ = {'-', '-', '-'};
    brushSlide_ = brushAccent_ = 0;
    painting_ = false;
    if (pendingStep_ >= 0) {
        char& octave = bound_->notes[static_cast<std::size_t>(pendingStep_)][2];
        octave = NextOctave(octave);
        pendingStep_ = -1;
        EditsMade();
        DrawPattern();
    }
    NotifyHost();
}
