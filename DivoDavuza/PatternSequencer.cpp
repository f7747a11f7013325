// The engine's pattern clock: creating and resetting the sequencer, swing, seeking, dispatching due events,
// the transport and clearing the pattern. Seek and dispatch run on the render path (engine lock held, then
// the sequencer lock); the rest on the host's or the editor's thread.
#include "DivoDavuza/PatternSequencer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "DivoDavuza/DivoDavuza.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace {

// Valid events: count as the writers left it, never beyond the buffer.
DWORD EventCount(const PatternSequencer& sequencer) {
    return sequencer.events ? std::min(sequencer.count, kMaxPatternEvents) : 0;
}

void SetIndex(PatternSequencer& sequencer, DWORD index) {
    sequencer.index = index;
    sequencer.current = sequencer.events + index;
}

void ClearEvents(PatternSequencer& sequencer) {
    if (sequencer.events)
        std::fill_n(sequencer.events, kMaxPatternEvents, PatternEvent{});
}

} // namespace

double SwingOffset(int tick, int swingPercent, int period) {
    if (swingPercent <= 0)
        return 0.0;
    const int m = tick % period;
    const int half = period / 2;
    const double amplitude = period * 0.25;
    const int triangle = half - std::abs(half - m);
    return double(triangle) / half * (swingPercent / 100.0) * amplitude;
}

double SwungEventTime(const PatternEvent& event, const PatternSequencer& sequencer, int swingPercent) {
    const double time = event.Time(sequencer.ticksPerBeat, sequencer.beatsPerBar);
    return time + SwingOffset(int(time), swingPercent, sequencer.ticksPerBeat >> 1);
}

void DivoDavuza::CreateSequencer(PatternSequencer* sequencer, double tempo) {
    sequencer->lock = CreateMutexA(nullptr, TRUE, nullptr);
    sequencer->microsecondsPerTick = tempo >= 1.0 ? DWORD(60000000.0 / (tempo * kTicksPerBeat)) : 0;
    sequencer->ticksPerBeat = kTicksPerBeat;
    sequencer->beatsPerBar = kBeatsPerBar;
    AllocEventBuffer(sequencer);
    ReleaseMutex(sequencer->lock);
}

void DivoDavuza::ResetSequencer(PatternSequencer* sequencer, int clear) {
    SequencerLockScope lock(*sequencer);
    sequencer->count = 0;
    SetIndex(*sequencer, 0);
    sequencer->position = 0.0;
    sequencer->reserved = 0;
    sequencer->transport = TRANSPORT_STOPPED;
    if (clear)
        ClearEvents(*sequencer);
}

void DivoDavuza::AllocEventBuffer(PatternSequencer* sequencer) {
    SequencerLockScope lock(*sequencer);
    delete[] sequencer->events;
    sequencer->events = new (std::nothrow) PatternEvent[kMaxPatternEvents];
    if (!sequencer->events) // the sequencer stays usable with an empty pattern
        MessageBoxA(nullptr, "Not enough memory to allocate", "DivoDavuza", MB_OK);
    ResetSequencer(sequencer, 1);
}

void DivoDavuza::FreeEventBuffer(PatternSequencer* sequencer) {
    SequencerLockScope lock(*sequencer);
    delete[] sequencer->events;
    sequencer->events = nullptr;
    ResetSequencer(sequencer, 0);
}

void DivoDavuza::SeekPattern(double position) {
    PatternSequencer& sequencer = setup->sequencer;
    SequencerLockScope lock(sequencer);
    const int swing = int(setup->info.swing);
    const DWORD count = EventCount(sequencer);
    sequencer.position = position;
    // The first event whose swung time is not before the position. Swing only delays, and by at most reach,
    // so every event whose plain time lies more than reach before the position is passed over; the buffer is
    // in time order, so those form its head and a binary search finds where they end. From there on the
    // events are checked one by one as they come.
    const double reach = SwingOffset(sequencer.ticksPerBeat >> 2, swing, sequencer.ticksPerBeat >> 1);
    const auto certainlyBefore = [&](const PatternEvent& event) {
        return event.Time(sequencer.ticksPerBeat, sequencer.beatsPerBar) + reach < position;
    };
    const PatternEvent* first =
        std::partition_point(sequencer.events, sequencer.events + count, certainlyBefore);
    DWORD index = DWORD(first - sequencer.events);
    while (index < count && SwungEventTime(sequencer.events[index], sequencer, swing) < position)
        ++index;
    SetIndex(sequencer, index);
}

double DivoDavuza::NextEventTime(double position) {
    PatternSequencer& sequencer = setup->sequencer;
    SequencerLockScope lock(sequencer);
    const int swing = int(setup->info.swing);
    const DWORD count = EventCount(sequencer);
    sequencer.position = position;
    DWORD index = std::min(sequencer.index, count);
    double next = std::numeric_limits<double>::infinity();
    for (; index < count; ++index) {
        next = SwungEventTime(sequencer.events[index], sequencer, swing);
        if (next > position)
            break;
        if (const DWORD message = sequencer.events[index].Message())
            HandleMidiMessage(message);
    }
    SetIndex(sequencer, index);
    return index < count ? next : std::numeric_limits<double>::infinity();
}

double DivoDavuza::NextEventDistance(double position, double span) {
    const double next = NextEventTime(position);
    return std::min({next - position, double(setup->info.loopLength) - position, span});
}

void DivoDavuza::DispatchEventsUpTo(double position, int skipNoteOns) {
    PatternSequencer& sequencer = setup->sequencer;
    SequencerLockScope lock(sequencer);
    const int swing = int(setup->info.swing);
    const DWORD count = EventCount(sequencer);
    DWORD index = std::min(sequencer.index, count);
    for (; index < count; ++index) {
        const PatternEvent& event = sequencer.events[index];
        if (SwungEventTime(event, sequencer, swing) > position)
            break;
        const int kind = event.status >> 4;
        if (kind != 0 && !(skipNoteOns && kind == 0x9))
            HandleMidiMessage(event.Message());
    }
    SetIndex(sequencer, index);
    if (skipNoteOns && GetActiveVoiceCount() > 0)
        AllNotesOff();
}

namespace {

// What starting and stopping share: silence at once, forget the kept block and what the editor queued.
void SilenceForTransport(DivoDavuza& engine) {
    engine.AllNotesOff();
    engine.ReleaseAllVoices(1);
    engine.ResetRenderCache();
    engine.messageCount = 0;
}

} // namespace

int DivoDavuza::StartTransport() {
    LockScope lock(*this);
    SilenceForTransport(*this);
    setup->sequencer.transport = TRANSPORT_PLAYING;
    return 1;
}

int DivoDavuza::StopTransport() {
    LockScope lock(*this);
    SilenceForTransport(*this);
    setup->sequencer.transport = TRANSPORT_STOPPED;
    return 1;
}

void DivoDavuza::ClearPattern(PatternSequencer* sequencer) {
    LockScope engine(*this);
    SequencerLockScope lock(*sequencer);
    AllNotesOff();
    ReleaseAllVoices(1);
    sequencer->position = 0.0;
    sequencer->count = 0;
    SetIndex(*sequencer, 0);
    sequencer->reserved = 0;
    ClearEvents(*sequencer);
}
