// The pattern model's test instance, controller spy, listener and selection window.
#include "pattern_rig.h"

#include <algorithm>
#include <future>
#include <ostream>

#include "DivoDavuza/PatternSequencer.h"
#include "platform/kernel.h"

namespace pattern_test {

// Splits an absolute tick at 1536 ticks per bar: tick 5000 becomes bar 3, tick 392.
PatternEvent EventAt(int tick, BYTE status, BYTE key, BYTE velocity) {
    PatternEvent event{};
    event.bar = WORD(tick / kTicksPerBar);
    event.tick = WORD(tick % kTicksPerBar);
    event.status = status;
    event.data1 = key;
    event.data2 = velocity;
    return event;
}

// Appends without sorting; callers whose pairs interleave in time call SortByTime afterwards.
void AddPair(std::vector<PatternEvent>& events, int tick, int row, BYTE velocity, int length) {
    events.push_back(On(tick, row, velocity));
    events.push_back(Off(tick + length, row));
}

// Stable, so events at the same time keep the order they were added in, such as two rows' note-ons
// at tick 0.
void SortByTime(std::vector<PatternEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const PatternEvent& a, const PatternEvent& b) { return TimeOf(a) < TimeOf(b); });
}

// The lock is probed from a second thread because a mutex's owner can take it again, so a probe on
// this thread would report it free even while held.
void SpyController::SendMidiMessage(DWORD message) {
    HANDLE lock = sequencer_.lock;
    const bool free = std::async(std::launch::async, [lock] {
                          // A zero timeout only tests the lock; when the probe takes it, it is
                          // released at once.
                          if (WaitForSingleObject(lock, 0) != WAIT_OBJECT_0)
                              return false;
                          ReleaseMutex(lock);
                          return true;
                      }).get();
    // The engine count is read on this thread at the moment the message arrives.
    sent.push_back({message, free, sequencer_.count});
}

namespace {

constexpr char kWindowClass[] = "PatternSelectionTestWindow";

void RegisterTestClass() {
    // The static registers the class once per process, so later rigs do not register it again.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

// A small popup never made visible; it belongs to the constructing thread, so messages posted to
// it land in that thread's queue.
SelectionWindow::SelectionWindow() {
    RegisterTestClass();
    window_ =
        CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

SelectionWindow::~SelectionWindow() {
    // Drains the queue first so messages for this window do not outlive it.
    TakeMessages();
    DestroyWindow(window_);
}

int SelectionWindow::TakeMessages() {
    int count = 0;
    MSG message;
    // Removes only WM_PATTERN_SELECTION messages for this window without waiting; those with
    // non-zero wParam or lParam are removed but not counted.
    while (PeekMessageA(&message, window_, WM_PATTERN_SELECTION, WM_PATTERN_SELECTION, PM_REMOVE)) {
        if (message.wParam == 0 && message.lParam == 0)
            ++count;
    }
    return count;
}

// Members are built in declaration order, so state exists before spy takes its sequencer, and
// window exists before the body hands its handle to the model.
PatternRig::PatternRig()
    : state(std::make_unique<SetupState>()), engine(std::make_unique<DivoDavuza>()),
      model(std::make_unique<CPatternModel>()), spy(state->sequencer) {
    // The engine needs its setup pointer before InitSetup.
    engine->setup = state.get();
    engine->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
    // A fixed clock makes every random draw start from the seed kSomeSecond.
    model->SetClock([] { return kSomeSecond; });
    model->SetController(&spy);
    model->SetNotifyWindow(window.Handle());
    model->AddListener(&listener);
}

PatternRig::~PatternRig() {
    // The model goes first, while the sequencer it is attached to still exists; the event buffer
    // is freed through the engine before it goes, and the lock handle last.
    model.reset();
    engine->FreeEventBuffer(&state->sequencer);
    engine.reset();
    CloseHandle(state->sequencer.lock);
}

void PatternRig::SetEnginePattern(const std::vector<PatternEvent>& events) {
    SequencerLockScope lock(state->sequencer);
    // The model keeps its own copy of the events and is not rebuilt; the read position returns to
    // the buffer's start.
    std::copy(events.begin(), events.end(), state->sequencer.events);
    state->sequencer.count = DWORD(events.size());
    state->sequencer.index = 0;
    state->sequencer.current = state->sequencer.events;
}

std::vector<PatternEvent> PatternRig::EnginePattern() const {
    SequencerLockScope lock(state->sequencer);
    return {state->sequencer.events, state->sequencer.events + state->sequencer.count};
}

void PatternRig::Load(const std::vector<PatternEvent>& events) {
    SetEnginePattern(events);
    // Attaching rebuilds the model; the messages and listener calls this causes are discarded so
    // tests count only their own.
    model->Attach(state.get());
    window.TakeMessages();
    listener.calls = 0;
}

void PatternRig::Play(double position) {
    // Sets the position before the transport state, without taking the lock.
    state->sequencer.position = position;
    state->sequencer.transport = TRANSPORT_PLAYING;
}

void PatternRig::Record(double position) {
    state->sequencer.position = position;
    state->sequencer.transport = TRANSPORT_RECORDING;
}

// Rows in index order, each row's notes in the order the model keeps them.
std::vector<NoteView> NotesOf(const CPatternModel& model) {
    std::vector<NoteView> notes;
    for (int row = 0; row < kPatternRows; ++row)
        for (const auto& note : model.GetRow(row))
            notes.push_back({row, note->start, note->end, note->velocity, note->IsSelected()});
    return notes;
}

// googletest finds this through argument-dependent lookup and uses it to print NoteView values in
// failure messages.
void PrintTo(const NoteView& note, std::ostream* out) {
    *out << "{row " << note.row << ", " << note.start << ".." << note.end << ", velocity " << note.velocity
         << (note.selected ? ", selected}" : "}");
}

} // namespace pattern_test
