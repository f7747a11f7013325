// The pattern clock of one drum-machine instance: its lock, its buffer of 10000 pattern events, where
// playback stands and the transport state. It lives inside the instance's SetupState; the engine's sequencer
// operations (members of DivoDavuza: CreateSequencer, ResetSequencer, AllocEventBuffer, FreeEventBuffer,
// SeekPattern, NextEventDistance, DispatchEventsUpTo, StartTransport, StopTransport, ClearPattern) act on it.
#pragma once

#include <atomic>

#include "DivoDavuza/PatternEvent.h"
#include "platform/kernel.h"
#include "platform/types.h"

enum TransportState : DWORD {
    TRANSPORT_STOPPED = 0, // only what already sounds and what the editor queued is mixed
    TRANSPORT_PLAYING = 1, // pattern events are played
    TRANSPORT_RECORDING =
        2, // as playing; the metronome sounds and struck splits are written into the pattern
};

inline constexpr DWORD kMaxPatternEvents = 10000;
inline constexpr std::size_t kEventBufferBytes = kMaxPatternEvents * kPatternEventBytes; // 120000
inline constexpr WORD kTicksPerBeat = 384;
inline constexpr WORD kBeatsPerBar = 4;

// Lock: the sequencer lock, a recursive mutex. It guards events, count, index, current, position and
// reserved; every writer of the buffer takes it for each change. When a thread also holds the engine lock it
// took that one first. position and transport are atomics so that the editor may read them without a lock.
struct PatternSequencer {
    HANDLE lock = nullptr;
    PatternEvent* events = nullptr; // kMaxPatternEvents entries, the first count in ascending time order
    DWORD count = 0;
    DWORD index = 0;               // index of the current event, 0..count
    DWORD microsecondsPerTick = 0; // at creation; with the next two the timing block the pattern model reads
    WORD ticksPerBeat = kTicksPerBeat;
    WORD beatsPerBar = kBeatsPerBar;
    PatternEvent* current = nullptr; // always events + index
    DWORD reserved = 0;
    std::atomic<double> position{0.0};                        // ticks: start of the chunk being mixed
    std::atomic<TransportState> transport{TRANSPORT_STOPPED}; // written under the engine lock
};

// How far swing moves an event at this tick: 0 on every multiple of period, rising linearly to a quarter of
// the period times swingPercent/100 halfway between. Callers pass half a beat as the period.
double SwingOffset(int tick, int swingPercent, int period);

// The event's time with the swing applied, in ticks.
double SwungEventTime(const PatternEvent& event, const PatternSequencer& sequencer, int swingPercent);

// Holds a sequencer's lock for a scope (the lock is recursive). Whoever changes the event buffer, count,
// index or current event does it inside one.
class SequencerLockScope {
  public:
    explicit SequencerLockScope(const PatternSequencer& sequencer) : lock_(sequencer.lock) {
        WaitForSingleObject(lock_, INFINITE);
    }
    ~SequencerLockScope() { ReleaseMutex(lock_); }
    SequencerLockScope(const SequencerLockScope&) = delete;
    SequencerLockScope& operator=(const SequencerLockScope&) = delete;

  private:
    HANDLE lock_;
};
