// The pattern model's commits: edited notes are written into the model's events, the events sorted and copied
// into the instance's event buffer under the sequencer lock, and the model rebuilt from that buffer. Messages
// that sound or release notes go to the controller before the lock is taken. Editor thread.
#include <algorithm>

#include "drummachine/pattern/CPatternModel.h"
#include "DivoDavuza/PatternSequencer.h"

void CPatternModel::SortArray() {
    SortEvents(events_.data(), DWORD(count_), GetTiming());
}

void CPatternModel::MoveSequencerTo(int index) {
    PatternSequencer& sequencer = Sequencer();
    const DWORD at = DWORD(std::clamp(index, 0, int(sequencer.count)));
    sequencer.index = at;
    sequencer.current = sequencer.events + at;
}

void CPatternModel::WriteAllEvents(const PlayState& play, bool moveIndex) {
    PatternSequencer& sequencer = Sequencer();
    SequencerLockScope lock(sequencer);
    if (sequencer.events == nullptr)
        return;
    std::copy_n(events_.begin(), count_, sequencer.events);
    sequencer.count = DWORD(count_);
    if (moveIndex)
        MoveSequencerTo(EventAfter(play.pos, events_.data(), count_, GetTiming()));
    else
        MoveSequencerTo(int(std::min(sequencer.index, sequencer.count)));
}

void CPatternModel::CommitAll(int keepSelected) {
    if (!CanWrite() || selection_.empty())
        return;
    const PlayState play = ReadPlayState();
    for (const SelectionEntry& entry : selection_) {
        GridNote& note = *entry.note;
        SetTime(note.start, note.noteOn);
        note.noteOn->data2 = note.velocity;
        SetTime(note.end, note.noteOff);
        if (keepSelected)
            note.noteOn->flags = note.noteOff->flags = EVENT_FLAGS_KEEP_SELECTED;
        if (play.playing && note.start <= play.pos && play.pos <= note.end)
            Send(note.noteOn->Message());
    }
    SortArray();
    WriteAllEvents(play, play.playing);
    ClearSelection();
    Rebuild();
    if (!keepSelected)
        PostSelectionMessage();
}

void CPatternModel::CommitSelectionRange(int keepSelected) {
    if (!CanWrite() || selection_.empty())
        return;
    const PlayState play = ReadPlayState();
    int lo = extent_;
    int hi = 0;
    for (const SelectionEntry& entry : selection_) {
        GridNote& note = *entry.note;
        const int key = RowKey(entry.row);
        const bool keyChanged = key >= 0 && key != note.noteOn->data1;
        const int oldStart = TimeOf(note.noteOn);
        const int oldEnd = TimeOf(note.noteOff);
        lo = std::min({lo, oldStart, note.start});
        hi = std::max({hi, oldEnd, note.end});
        const bool wasUnder = oldStart <= play.pos && play.pos <= oldEnd;
        const bool nowUnder = note.start <= play.pos && play.pos <= note.end;
        if (play.playing && wasUnder && (!nowUnder || keyChanged))
            Send(note.noteOff->Message());
        if (keyChanged)
            note.noteOn->data1 = note.noteOff->data1 = BYTE(key);
        if (play.playing && nowUnder && (keyChanged || !wasUnder))
            Send(note.noteOn->Message());
        SetTime(note.start, note.noteOn);
        SetTime(note.end, note.noteOff);
        note.noteOn->data2 = note.velocity;
        if (keepSelected)
            note.noteOn->flags = note.noteOff->flags = EVENT_FLAGS_KEEP_SELECTED;
    }
    SortArray();

    const TimingBlock timing = GetTiming();
    const int first = FirstEventAt(lo, events_.data(), count_, timing);
    const int last = std::min(EventAfter(hi, events_.data(), count_, timing), count_ - 1);
    {
        PatternSequencer& sequencer = Sequencer();
        SequencerLockScope lock(sequencer);
        // The slice may stand for the whole only while both arrays hold the same events around it: nothing
        // was appended to the model since its rebuild and the engine's count is still the one it was built
        // from.
        const bool sameEvents = count_ == rebuiltCount_ && sequencer.count == DWORD(count_);
        if (!sameEvents) {
            WriteAllEvents(play, play.playing);
        } else if (last >= 0 && sequencer.events != nullptr) {
            std::copy(events_.begin() + first, events_.begin() + last + 1, sequencer.events + first);
            const int next = EventAfter(play.pos, events_.data(), count_, timing);
            if (play.playing && first <= next && next <= last)
                MoveSequencerTo(next);
        }
    }
    ClearSelection();
    Rebuild();
}

void CPatternModel::DeleteSelection() {
    if (!CanWrite() || selection_.empty())
        return;
    const PlayState play = ReadPlayState();
    for (const SelectionEntry& entry : selection_) {
        GridNote& note = *entry.note;
        note.noteOn->flags = note.noteOff->flags = EVENT_FLAGS_DELETED;
        if (play.playing && note.start <= play.pos && play.pos <= note.end)
            Send(note.noteOff->Message());
    }
    const auto kept = std::remove_if(events_.begin(), events_.begin() + count_,
                                     [](const PatternEvent& e) { return e.flags == EVENT_FLAGS_DELETED; });
    const int left = int(kept - events_.begin());
    if (left == count_) {
        ClearSelection();
        return;
    }
    count_ = left;
    // Events the rebuild appended to complete notes sit at the end, out of time order.
    SortArray();
    WriteAllEvents(play, play.playing);
    ClearSelection();
    Rebuild();
}
