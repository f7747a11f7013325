// An engine set up as the drum machine opens an instance (16 splits in drum mode, 16 mixer tracks), with
// reading and replacing its pattern under the sequencer lock; shared by the pattern tests and the fuzz
// target.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "platform/kernel.h"

namespace pattern_test {

struct PatternEngine {
    PatternEngine() : state(std::make_unique<SetupState>()), engine(std::make_unique<DivoDavuza>()) {
        engine->setup = state.get();
        engine->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
        engine->InitMixer(kMaxMixerTracks, 20000);
    }
    ~PatternEngine() {
        engine->FreeEventBuffer(&state->sequencer);
        engine.reset();
        CloseHandle(state->sequencer.lock);
    }
    PatternEngine(const PatternEngine&) = delete;
    PatternEngine& operator=(const PatternEngine&) = delete;

    PatternSequencer& sequencer() { return state->sequencer; }

    void SetPattern(const std::vector<PatternEvent>& events) {
        SequencerLockScope lock(sequencer());
        std::copy(events.begin(), events.end(), sequencer().events);
        sequencer().count = DWORD(events.size());
        sequencer().index = 0;
        sequencer().current = sequencer().events;
    }

    std::vector<PatternEvent> Pattern() {
        SequencerLockScope lock(sequencer());
        return std::vector<PatternEvent>(sequencer().events, sequencer().events + sequencer().count);
    }

    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
};

inline PatternEvent MakeEvent(WORD bar, WORD tick, BYTE status, BYTE key, BYTE velocity) {
    PatternEvent event{};
    event.bar = bar;
    event.tick = tick;
    event.status = status;
    event.data1 = key;
    event.data2 = velocity;
    return event;
}

inline bool SameEvent(const PatternEvent& a, const PatternEvent& b) {
    return a.bar == b.bar && a.beat == b.beat && a.tick == b.tick && a.flags == b.flags &&
           a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3;
}

} // namespace pattern_test
