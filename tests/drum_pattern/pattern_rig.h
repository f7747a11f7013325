// A drum-machine instance set up as the plug-in opens it (16 splits on keys 36 to 51, a sequencer with its
// lock and event buffer), a pattern model bound to it, and the observers the model reports to: a controller
// spy, a listener and a window that collects the selection messages.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "drummachine/pattern/CPatternModel.h"

namespace pattern_test {

inline constexpr int kTicksPerBar = 1536;
inline constexpr std::int64_t kSomeSecond = 1700000000;

inline int KeyOfRow(int row) {
    return 36 + row;
}

// Time in ticks as the engine reads it.
inline int TimeOf(const PatternEvent& event) {
    return int(event.Time(kTicksPerBeat, kBeatsPerBar));
}

PatternEvent EventAt(int tick, BYTE status, BYTE key, BYTE velocity);
inline PatternEvent On(int tick, int row, BYTE velocity = 100) {
    return EventAt(tick, 0x90, BYTE(KeyOfRow(row)), velocity);
}
inline PatternEvent Off(int tick, int row) {
    return EventAt(tick, 0x80, BYTE(KeyOfRow(row)), 0);
}
// A note-on and its note-off 'length' ticks later.
void AddPair(std::vector<PatternEvent>& events, int tick, int row, BYTE velocity = 100, int length = 24);
void SortByTime(std::vector<PatternEvent>& events);

// Records every message and whether the sequencer lock was free (probed from another thread) when it came.
class SpyController : public IMidiMessageSender {
  public:
    explicit SpyController(const PatternSequencer& sequencer) : sequencer_(sequencer) {}
    void SendMidiMessage(DWORD message) override;

    struct Sent {
        DWORD message;
        bool lockFree;
        DWORD engineCount; // the engine's count when it came
    };
    std::vector<Sent> sent;

  private:
    const PatternSequencer& sequencer_;
};

class CountingListener : public IPatternListener {
  public:
    void OnPatternChanged() override { ++calls; }
    int calls = 0;
};

// A hidden window of the calling thread; takes the selection messages out of the thread's queue.
class SelectionWindow {
  public:
    SelectionWindow();
    ~SelectionWindow();
    SelectionWindow(const SelectionWindow&) = delete;
    SelectionWindow& operator=(const SelectionWindow&) = delete;
    HWND Handle() const { return window_; }
    int TakeMessages(); // selection messages posted since the last call

  private:
    HWND window_ = nullptr;
};

class PatternRig {
  public:
    PatternRig();
    ~PatternRig();
    PatternRig(const PatternRig&) = delete;
    PatternRig& operator=(const PatternRig&) = delete;

    // Replaces the engine's events under the sequencer lock (as the import does) without the model knowing.
    void SetEnginePattern(const std::vector<PatternEvent>& events);
    std::vector<PatternEvent> EnginePattern() const;
    // Sets the engine's events and binds the model to them.
    void Load(const std::vector<PatternEvent>& events);
    void Play(double position);
    void Record(double position);

    PatternSequencer& Sequencer() { return state->sequencer; }

    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
    std::unique_ptr<CPatternModel> model;
    SpyController spy;
    CountingListener listener;
    SelectionWindow window;
};

// A row's notes as plain values, for comparisons.
struct NoteView {
    int row;
    int start;
    int end;
    int velocity;
    bool selected;
    bool operator==(const NoteView&) const = default;
};
std::vector<NoteView> NotesOf(const CPatternModel& model);
void PrintTo(const NoteView& note, std::ostream* out);

} // namespace pattern_test
