// The pattern model's selection: selecting and deselecting notes, ranges and rectangles, the selection
// message to the editor window, and the velocities of the selected notes. Editor thread.
#include <algorithm>

#include "drummachine/pattern/CPatternModel.h"

// The NOTE_SELECTED flag keeps a note from being listed twice. With notify set, the message is
// posted even when the note was already selected.
void CPatternModel::Select(GridNote* note, int row, int notify) {
    if (note == nullptr)
        return;
    if (!note->IsSelected()) {
        selection_.push_back({note, row});
        note->flags |= NOTE_SELECTED;
    }
    if (notify)
        PostSelectionMessage();
}

void CPatternModel::Deselect(GridNote* note, int row) {
    // An entry matches only when both the note and the row are equal.
    const auto entry = std::find_if(selection_.begin(), selection_.end(),
                                    [&](const SelectionEntry& e) { return e.note == note && e.row == row; });
    if (entry == selection_.end())
        return;
    selection_.erase(entry);
    note->flags &= ~NOTE_SELECTED;
    PostSelectionMessage();
}

int CPatternModel::ClearSelection() {
    const bool any = !selection_.empty();
    // Each note's flag is cleared before the entries go, so no note is left marked without an
    // entry.
    for (const SelectionEntry& entry : selection_)
        entry.note->flags &= ~NOTE_SELECTED;
    selection_.clear();
    return any;
}

void CPatternModel::ClearSelectionNotify() {
    if (ClearSelection())
        PostSelectionMessage();
}

void CPatternModel::SelectRange(int fromTick, int toTick, int row, int notify) {
    if (!IsRow(row))
        return;
    const NoteRow& notes = rows_[row];
    // Selection starts at the first note starting at or after fromTick and stops at the first note
    // ending after toTick. For example, with notes ending at 24, 96 and 72 and toTick 80, only the
    // first is selected.
    auto note = std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n->start >= fromTick; });
    if (note == notes.end())
        return;
    for (; note != notes.end() && (*note)->end <= toTick; ++note)
        if (!(*note)->IsSelected())
            Select(note->get(), row, 0);
    if (notify)
        PostSelectionMessage();
}

void CPatternModel::RestrictSelection(int rowLo, int rowHi, int tickLo, int tickHi) {
    // Iterates over a copy, because Deselect erases from selection_.
    const std::vector<SelectionEntry> selected = selection_;
    for (const SelectionEntry& entry : selected) {
        const bool inside = entry.row >= rowLo && entry.row <= rowHi && entry.note->start >= tickLo &&
                            entry.note->end <= tickHi;
        if (!inside)
            Deselect(entry.note, entry.row);
    }
}

int CPatternModel::GetSelectionVelocityRange() const {
    if (selection_.empty())
        return -1;
    int lowest = 255;
    int highest = 0;
    for (const SelectionEntry& entry : selection_) {
        lowest = std::min<int>(lowest, entry.note->velocity);
        highest = std::max<int>(highest, entry.note->velocity);
    }
    // For velocities 100 and 40 this returns 100 << 8 | 40 = 25640.
    return highest << 8 | lowest;
}

void CPatternModel::SetSelectionVelocity(BYTE velocity, int noCommit) {
    if (selection_.empty())
        return;
    // The value is masked to 7 bits, so 200 becomes 72 and 128 becomes 0, which is then raised to
    // 1.
    BYTE value = velocity & 0x7F;
    if (value == 0) // a note-on of velocity 0 would end the note
        value = 1;
    for (const SelectionEntry& entry : selection_)
        entry.note->velocity = value;
    // The commit keeps the selection, so the rebuilt notes come back selected.
    if (!noCommit)
        CommitSelectionRange(1);
}
