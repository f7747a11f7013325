// The pattern editor's editable copy of one instance's pattern: its events, the notes of the 16 rows (one per
// split) paired from them, a selection, and the commits that write edits back into the instance's event
// buffer under the sequencer lock. Editor thread (the host's preview builds a temporary one on the host
// thread).
#pragma once

#include <memory>
#include <vector>

#include "DivoDavuza/SetupState.h"
#include "drummachine/pattern/GridNote.h"
#include "drummachine/pattern/IMidiMessageSender.h"
#include "drummachine/pattern/IPatternListener.h"
#include "drummachine/pattern/PatternGeneration.h"
#include "drummachine/pattern/PatternTiming.h"
#include "platform/window.h"

// Posted to the notify window, both parameters 0, whenever the selection changed; the editor window answers
// it by showing the selection's velocities.
inline constexpr UINT WM_PATTERN_SELECTION = WM_USER + 233;

inline constexpr int kPatternRows = 16;

class CPatternModel {
  public:
    using NoteRow = std::vector<std::unique_ptr<GridNote>>; // ordered by start after every rebuild
    struct SelectionEntry {
        GridNote* note;
        int row;
    };

    CPatternModel();
    virtual ~CPatternModel();
    CPatternModel(const CPatternModel&) = delete;
    CPatternModel& operator=(const CPatternModel&) = delete;

    // ---- Binding and notification ----
    // Binds an instance and rebuilds from its pattern; nullptr (its instance closed) leaves no notes.
    void Attach(SetupState* setup);
    // Binds for reading only (the host's preview): the rebuild leaves the engine's buffer as it is, and every
    // edit, commit and generator does nothing.
    void AttachForReading(SetupState* setup);
    void SetNotifyWindow(HWND window);                  // nullptr posts nothing
    void SetController(IMidiMessageSender* controller); // nullptr sends nothing
    void AddListener(IPatternListener* listener);
    void RemoveListener(IPatternListener* listener);
    void NotifyListeners();
    // Copies the engine's events under the sequencer lock, pairs them into notes, completes the notes and
    // tells the listeners. Notes the previous commit marked are selected again (no message).
    void Rebuild();
    // No selection, no notes, no events.
    void Clear();
    void SetClock(SecondsClock clock);

    // ---- Quantize settings and timing ----
    void SetQuantizeOn(int on);
    void SetQuantizeDivision(int division); // 8, 4 or 2
    int IsQuantizeOn() const { return quantizeOn_; }
    int GetQuantizeDivision() const { return division_; }
    TimingBlock GetTiming() const; // the bound sequencer's, or kDefaultTiming
    int Quantize(int tick) const;

    // ---- Queries (row = split index 0..15) ----
    // The first note covering tick (start <= tick <= end); the walk stops at the first note starting later.
    GridNote* FindNoteAt(int tick, int row);
    // The first note in row order whose start >= tick.
    GridNote* FindNoteAtOrAfter(int tick, int row);
    // -1 with nothing selected, else the highest velocity << 8 | the lowest.
    int GetSelectionVelocityRange() const;
    const NoteRow& GetRow(int row) const;
    const std::vector<SelectionEntry>& GetSelection() const { return selection_; }
    SetupState* GetSetup() const { return setup_; }
    // The time of the last event after the latest rebuild; 1 when there is none.
    int GetExtent() const { return extent_; }
    int GetEventCount() const { return count_; }
    const PatternEvent* GetEvents() const { return events_.data(); }

    // ---- Editing ----
    // A note at tick (quantized when quantize is on, never before 0) lasting 24 ticks, whose events keep
    // tick and endTick until a commit. nullptr without an instance, for a row whose split has no valid key,
    // or when the array cannot take both events.
    GridNote* AddNote(int tick, int endTick, int row, BYTE channel, BYTE velocity);
    // Moves every selected note to its note-on event's time + delta (quantized, never before 0).
    void MoveSelection(int delta);
    void SetSelectionVelocity(BYTE velocity, int noCommit);
    void DeleteSelection();
    void CommitAll(int keepSelected);
    void CommitSelectionRange(int keepSelected);
    // Gives the row's notes random velocities from lo to hi (at most 127).
    void RandomVelocity(int lo, int hi, int row);
    // Replaces the row's notes by a random rhythm up to endTick; weight 0.5 from the editor.
    void RandomRhythm(float weight, int endTick, int row);

    // ---- Selection ----
    // nullptr selects nothing; a selected note stays listed once.
    void Select(GridNote* note, int row, int notify);
    void Deselect(GridNote* note, int row);
    void SelectRange(int fromTick, int toTick, int row, int notify);
    void RestrictSelection(int rowLo, int rowHi, int tickLo, int tickHi);
    int ClearSelection(); // whether anything was selected; no message
    void ClearSelectionNotify();

  private:
    struct PlayState {
        int pos;      // the pattern position in whole ticks
        bool playing; // transport playing (not recording)
    };

    void Bind(SetupState* setup, bool readOnly);
    bool CanWrite() const { return setup_ != nullptr && !readOnly_; }
    static bool IsRow(int row) { return row >= 0 && row < kPatternRows; }
    int RowKey(int row) const; // the row's split root key, or -1 when it lies outside 0..127
    PatternSequencer& Sequencer() const { return setup_->sequencer; }
    int TimeOf(const PatternEvent* event) const { return EventTime(event, GetTiming()); }
    void SetTime(int ticks, PatternEvent* event) const { SetEventTime(ticks, event, GetTiming()); }

    void PairEvent(PatternEvent* event, const int (&rowOfKey)[128], std::size_t (&firstOpen)[kPatternRows]);
    void CompleteNotes();
    PatternEvent* AppendEvent(int row, int time, bool noteOn, BYTE channel, BYTE velocity);
    void PlaceNote(GridNote& note, int tick) const;
    void MoveNote(NoteRow& row, std::size_t index, int newStart);
    void PostSelectionMessage();
    void Send(DWORD message);
    PlayState ReadPlayState() const;
    void SortArray();
    // Under the sequencer lock: the whole array and its count into the engine's buffer; with moveIndex the
    // sequencer continues at the first event after pos.
    void WriteAllEvents(const PlayState& play, bool moveIndex);
    void MoveSequencerTo(int index); // the caller holds the sequencer lock

    SetupState* setup_ = nullptr;
    std::vector<PatternEvent> events_; // kMaxPatternEvents entries; pointers into it stay valid
    int count_ = 0;
    int rebuiltCount_ = 0; // count_ right after the latest rebuild: equal to the engine's count then
    IMidiMessageSender* controller_ = nullptr;
    HWND notifyWindow_ = nullptr;
    int division_ = 4;
    int extent_ = 1;
    int quantizeOn_ = 1;
    bool readOnly_ = false;
    NoteRow rows_[kPatternRows];
    std::vector<SelectionEntry> selection_;
    std::vector<IPatternListener*> listeners_;
    SecondsClock clock_;
};
