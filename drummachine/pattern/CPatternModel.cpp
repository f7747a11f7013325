// The pattern model's binding, its rebuild from the instance's event buffer (pairing note-ons with note-offs
// into the notes of each row), its queries, and the edits that change notes before a commit. Editor thread.
#include "drummachine/pattern/CPatternModel.h"

#include <algorithm>
#include <cmath>

#include "DivoDavuza/PatternSequencer.h"

namespace {

// The high nibble of a MIDI note-on status; the low nibble holds the channel, which the pairing
// requires to be 0.
constexpr BYTE kNoteOnStatus = 0x90;
constexpr BYTE kNoteOffStatus = 0x80;

} // namespace

// The array is sized to its capacity once and never resized, so the note pointers into it stay
// valid. count_ tracks how many entries are in use. Generators are seeded from the system clock
// unless SetClock replaces it.
CPatternModel::CPatternModel() : events_(kMaxPatternEvents), clock_(SystemSecondsClock) {}

CPatternModel::~CPatternModel() {
    notifyWindow_ = nullptr;
    ClearSelection();
}

void CPatternModel::Attach(SetupState* setup) {
    Bind(setup, false);
}

void CPatternModel::AttachForReading(SetupState* setup) {
    Bind(setup, true);
}

// readOnly_ is set before Rebuild because Rebuild reads it to decide whether to clear the flags in
// the engine's buffer.
void CPatternModel::Bind(SetupState* setup, bool readOnly) {
    readOnly_ = readOnly;
    setup_ = setup;
    if (setup_ != nullptr) {
        Rebuild();
    } else {
        // With no instance there is nothing to rebuild from, so the notes are emptied here and the
        // listeners are told, which lets the grid redraw empty.
        Clear();
        NotifyListeners();
    }
}

void CPatternModel::SetNotifyWindow(HWND window) {
    notifyWindow_ = window;
}

void CPatternModel::SetController(IMidiMessageSender* controller) {
    controller_ = controller;
}

void CPatternModel::AddListener(IPatternListener* listener) {
    listeners_.push_back(listener);
}

void CPatternModel::RemoveListener(IPatternListener* listener) {
    // Removes every registration of this listener, not just the first.
    std::erase(listeners_, listener);
}

void CPatternModel::NotifyListeners() {
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->OnPatternChanged();
}

void CPatternModel::SetClock(SecondsClock clock) {
    clock_ = std::move(clock);
}

void CPatternModel::SetQuantizeOn(int on) {
    quantizeOn_ = on;
}

void CPatternModel::SetQuantizeDivision(int division) {
    division_ = division;
}

TimingBlock CPatternModel::GetTiming() const {
    if (setup_ == nullptr)
        return kDefaultTiming;
    const PatternSequencer& sequencer = setup_->sequencer;
    return {sequencer.microsecondsPerTick, sequencer.ticksPerBeat, sequencer.beatsPerBar};
}

int CPatternModel::Quantize(int tick) const {
    return QuantizeTick(tick, division_, GetTiming());
}

// Requires a bound setup and a row in 0..15. A root key of 130 gives -1, which keeps that row out
// of pairing and adding.
int CPatternModel::RowKey(int row) const {
    const LONG key = setup_->splits[row].rootKey;
    return key >= 0 && key <= 127 ? int(key) : -1;
}

// An out-of-range row, such as 16, gets a shared empty row instead of an out-of-bounds access.
const CPatternModel::NoteRow& CPatternModel::GetRow(int row) const {
    static const NoteRow kNoRow;
    return IsRow(row) ? rows_[row] : kNoRow;
}

void CPatternModel::Clear() {
    // The selection is cleared first because its entries point at notes that the row clears below
    // destroy.
    ClearSelection();
    for (NoteRow& row : rows_)
        row.clear();
    std::fill(events_.begin(), events_.end(), PatternEvent{});
    count_ = 0;
    rebuiltCount_ = 0;
    extent_ = 1;
}

void CPatternModel::Rebuild() {
    if (setup_ == nullptr)
        return;
    Clear();
    PatternSequencer& sequencer = Sequencer();
    {
        SequencerLockScope lock(sequencer);
        // A null engine buffer copies nothing. A longer pattern is cut to the model's capacity.
        const DWORD count = sequencer.events != nullptr ? std::min(sequencer.count, kMaxPatternEvents) : 0;
        std::copy_n(sequencer.events, count, events_.begin());
        for (DWORD i = 0; i < count; ++i) {
            // Only the keep-selected mark means anything to a rebuild; any other word (a deletion mark read
            // from a stored pattern) would make the next deletion take an event nobody selected.
            if (events_[i].flags != EVENT_FLAGS_KEEP_SELECTED)
                events_[i].flags = EVENT_FLAGS_NONE;
            // The engine's own flag words are reset only when writable, so a read-only preview
            // leaves the buffer untouched.
            if (!readOnly_)
                sequencer.events[i].flags = EVENT_FLAGS_NONE;
        }
        // rebuiltCount_ lets CommitSelectionRange tell whether events were appended since this
        // rebuild.
        count_ = rebuiltCount_ = int(count);
    }

    // Maps a MIDI key to its row. For example, if splits 2 and 5 both have root 36, then
    // rowOfKey[36] ends as 5 and split 2 gets no notes.
    int rowOfKey[128];
    std::fill(std::begin(rowOfKey), std::end(rowOfKey), -1);
    for (int split = 0; split < kPatternRows; ++split) // a later split wins a shared key
        if (const int key = RowKey(split); key >= 0)
            rowOfKey[key] = split;
    // For each row, the index of its first note that has no note-off yet.
    std::size_t firstOpen[kPatternRows] = {};
    for (int i = 0; i < count_; ++i)
        PairEvent(&events_[i], rowOfKey, firstOpen);
    // The time of the last event in array order, which includes note-offs.
    extent_ = count_ > 0 ? TimeOf(&events_[count_ - 1]) : 1;

    // Runs after all pairing, because it appends missing events and would otherwise shift what
    // later events pair with.
    CompleteNotes();
    NotifyListeners();
}

void CPatternModel::PairEvent(PatternEvent* event, const int (&rowOfKey)[128],
                              std::size_t (&firstOpen)[kPatternRows]) {
    const BYTE kind = event->status & 0xF0;
    // Only channel-0 events with a key below 128 can become notes.
    if ((event->status & 0x0F) != 0 || event->data1 >= 128)
        return;
    const int row = rowOfKey[event->data1];
    if (row < 0)
        return;
    NoteRow& notes = rows_[row];
    // A note-on with velocity 0 is treated as a note-off below. For example, on(36) on(36) off(36)
    // closes the first note, and the second stays open.
    if (kind == kNoteOnStatus && event->data2 > 0) {
        auto note = std::make_unique<GridNote>();
        note->noteOn = event;
        note->start = TimeOf(event);
        note->velocity = event->data2;
        notes.push_back(std::move(note));
        return;
    }
    if (kind != kNoteOffStatus && kind != kNoteOnStatus)
        return;
    // Note-offs close the notes of their row in order, so the open notes always follow the closed ones. A
    // note-off with no open note stays in the array and belongs to no note.
    if (firstOpen[row] >= notes.size())
        return;
    GridNote& note = *notes[firstOpen[row]++];
    note.noteOff = event;
    // The note's length ignores the note-off's time. The note-off is moved to start + 24 at the
    // next commit.
    note.end = note.start + kNoteLength;
    // Either event of a note can carry the mark. Select lists the note only once, and the mark is
    // cleared so it does not outlive this rebuild.
    if (note.noteOn->flags == EVENT_FLAGS_KEEP_SELECTED) {
        note.noteOn->flags = EVENT_FLAGS_NONE;
        Select(&note, row, 0);
    }
    if (event->flags == EVENT_FLAGS_KEEP_SELECTED) {
        event->flags = EVENT_FLAGS_NONE;
        Select(&note, row, 0);
    }
}

void CPatternModel::CompleteNotes() {
    for (int row = 0; row < kPatternRows; ++row) {
        NoteRow& notes = rows_[row];
        for (std::size_t i = 0; i < notes.size();) {
            GridNote& note = *notes[i];
            if (note.start == -1)
                note.start = note.end != -1 ? std::max(note.end - kNoteLength, 0) : 0;
            if (note.end == -1)
                note.end = note.start + kNoteLength;
            // How many events this note still needs. It is 1 for a note left open by pairing,
            // which has no note-off.
            const int missing = (note.noteOn == nullptr) + (note.noteOff == nullptr);
            if (count_ + missing > int(kMaxPatternEvents)) {
                // Its events cannot all be written back: it would be a note whose commits write through
                // nothing. Its note-on stays in the array and belongs to no note.
                std::erase_if(selection_, [&note](const SelectionEntry& e) { return e.note == &note; });
                notes.erase(notes.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (note.noteOn == nullptr)
                note.noteOn = AppendEvent(row, note.start, true, 0, kDefaultNoteVelocity);
            if (note.noteOff == nullptr)
                note.noteOff = AppendEvent(row, note.end, false, 0, kDefaultNoteVelocity);
            // If the end comes before the start, the two are swapped and both events rewritten so
            // the note keeps a positive span.
            if (note.end < note.start) {
                std::swap(note.start, note.end);
                SetTime(note.start, note.noteOn);
                SetTime(note.end, note.noteOff);
            }
            if (note.velocity == 0)
                note.velocity = kDefaultNoteVelocity;
            ++i;
        }
    }
}

PatternEvent* CPatternModel::AppendEvent(int row, int time, bool noteOn, BYTE channel, BYTE velocity) {
    // Returns nullptr when the array is full. The callers check capacity first.
    if (count_ >= int(kMaxPatternEvents))
        return nullptr;
    PatternEvent& event = events_[std::size_t(count_++)];
    event = PatternEvent{};
    SetTime(time, &event);
    event.status = BYTE((noteOn ? kNoteOnStatus : kNoteOffStatus) | (channel & 0x0F));
    event.data1 = BYTE(RowKey(row));
    event.data2 = velocity;
    return &event;
}

// Relies on the row being ordered by start. For notes [0,24] and [48,72], tick 30 passes the first
// note and stops at the second, returning nullptr.
GridNote* CPatternModel::FindNoteAt(int tick, int row) {
    if (!IsRow(row))
        return nullptr;
    for (const auto& note : rows_[row]) {
        if (note->start > tick)
            return nullptr;
        if (tick <= note->end)
            return note.get();
    }
    return nullptr;
}

GridNote* CPatternModel::FindNoteAtOrAfter(int tick, int row) {
    if (!IsRow(row))
        return nullptr;
    for (const auto& note : rows_[row])
        if (note->start >= tick)
            return note.get();
    return nullptr;
}

void CPatternModel::PlaceNote(GridNote& note, int tick) const {
    // Negative ticks clamp to 0.
    int start = std::max(tick, 0);
    if (!quantizeOn_) {
        note.start = start;
        note.end = start + kNoteLength;
        return;
    }
    start = Quantize(start);
    int end = start + kNoteLength;
    if (start < 0)
        start = 0;
    if (end <= start)
        end += GetTiming().ticksPerBeat / division_;
    note.start = start;
    note.end = end;
}

GridNote* CPatternModel::AddNote(int tick, int endTick, int row, BYTE channel, BYTE velocity) {
    // Both events or none: a note without events could not be committed.
    if (!CanWrite() || !IsRow(row) || RowKey(row) < 0 || count_ + 2 > int(kMaxPatternEvents))
        return nullptr;
    tick = std::max(tick, 0);
    auto note = std::make_unique<GridNote>();
    PlaceNote(*note, tick);
    note->velocity = velocity;
    // The events keep the raw tick and endTick. Only the note's start and end are quantized until
    // a commit writes them back.
    note->noteOn = AppendEvent(row, tick, true, channel, velocity);
    note->noteOff = AppendEvent(row, std::max(endTick, 0), false, channel, velocity);

    NoteRow& notes = rows_[row];
    // The note is inserted before the first note whose note-on time is later, which keeps the row
    // in time order.
    const auto later = std::find_if(notes.begin(), notes.end(),
                                    [&](const auto& other) { return TimeOf(other->noteOn) > tick; });
    GridNote* added = notes.insert(later, std::move(note))->get();
    NotifyListeners();
    return added;
}

void CPatternModel::MoveNote(NoteRow& notes, std::size_t index, int newStart) {
    PlaceNote(*notes[index], newStart);
    const int start = notes[index]->start;
    // One step of reordering; a note moved past several neighbours is put in order by the commit's rebuild.
    if (index > 0 && notes[index - 1]->start > start)
        std::swap(notes[index - 1], notes[index]);
    else if (index + 1 < notes.size() && notes[index + 1]->start < start)
        std::swap(notes[index], notes[index + 1]);
}

// Each target is the note-on's committed time plus delta, not the note's current start. Repeated
// calls from one drag with a growing delta therefore do not add up.
void CPatternModel::MoveSelection(int delta) {
    for (const SelectionEntry& entry : selection_) {
        NoteRow& notes = rows_[entry.row];
        const auto at = std::find_if(notes.begin(), notes.end(),
                                     [&](const auto& note) { return note.get() == entry.note; });
        if (at != notes.end())
            MoveNote(notes, std::size_t(at - notes.begin()), TimeOf(entry.note->noteOn) + delta);
    }
    // Listeners are told only if something could have moved.
    if (!selection_.empty())
        NotifyListeners();
}

void CPatternModel::PostSelectionMessage() {
    // Posted rather than sent, so the editor window handles it after the current operation
    // returns.
    if (notifyWindow_ != nullptr)
        PostMessage(notifyWindow_, WM_PATTERN_SELECTION, 0, 0);
}

void CPatternModel::Send(DWORD message) {
    if (controller_ != nullptr)
        controller_->SendMidiMessage(message);
}

CPatternModel::PlayState CPatternModel::ReadPlayState() const {
    const PatternSequencer& sequencer = Sequencer();
    // The position is rounded to the nearest tick: 12.5 becomes 13 and 12.4 becomes 12.
    return {int(std::trunc(sequencer.position.load() + 0.5)),
            sequencer.transport.load() == TRANSPORT_PLAYING};
}
