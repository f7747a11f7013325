// Holds an instance's sequencer lock (recursive) for a scope: the pattern model reads and writes the engine's
// event buffer, count, index and current event only inside one.
#pragma once

#include "DivoDavuza/PatternSequencer.h"
#include "platform/kernel.h"

class SequencerLock {
  public:
    explicit SequencerLock(const PatternSequencer& sequencer) : lock_(sequencer.lock) {
        WaitForSingleObject(lock_, INFINITE);
    }
    ~SequencerLock() { ReleaseMutex(lock_); }
    SequencerLock(const SequencerLock&) = delete;
    SequencerLock& operator=(const SequencerLock&) = delete;

  private:
    HANDLE lock_;
};
