// Shared pieces of the pattern import and export tests: an engine with a scratch folder, whether another
// thread can take the engine's locks, and readable comparisons of pattern events.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine_midipattern/midipattern_cases.h"
#include "engine_midipattern/pattern_engine.h"
#include "engine_wave/fixture_files.h"

inline bool operator==(const PatternEvent& a, const PatternEvent& b) {
    return pattern_test::SameEvent(a, b);
}

inline void PrintTo(const PatternEvent& e, std::ostream* out) {
    *out << "{bar " << e.bar << ", beat " << e.beat << ", tick " << e.tick << ", flags " << e.flags
         << std::hex << ", status 0x" << int(e.status) << std::dec << ", key " << int(e.data1)
         << ", velocity " << int(e.data2) << ", " << int(e.data3) << "}";
}

namespace pattern_test {

inline void PrintTo(const ImportCase& c, std::ostream* out) {
    *out << c.name;
}
inline void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

inline std::vector<PatternEvent> ToEvents(const std::vector<Expected>& expected) {
    std::vector<PatternEvent> events;
    for (const Expected& e : expected)
        events.push_back(MakeEvent(e.bar, e.tick, e.status, e.key, e.velocity));
    return events;
}

// True when another thread can take the lock at once (a recursive lock always lets its owner in).
inline bool FreeForOthers(HANDLE lock) {
    bool taken = false;
    std::thread([&] {
        taken = WaitForSingleObject(lock, 0) == WAIT_OBJECT_0;
        if (taken)
            ReleaseMutex(lock);
    }).join();
    return taken;
}

} // namespace pattern_test

class MidiPatternTest : public ::testing::Test {
  protected:
    std::string WriteFile(const std::string& name, const pattern_test::Bytes& bytes) {
        return WriteFixture(folder_, name, bytes);
    }
    int Import(const std::string& path, int keyHigh = 51) {
        return rig_.engine->ImportMidiPattern(path.c_str(), 6144, 9, 36, keyHigh);
    }
    bool LocksFree() {
        return pattern_test::FreeForOthers(rig_.engine->engineLock) &&
               pattern_test::FreeForOthers(rig_.sequencer().lock);
    }

    TempFolder folder_;
    pattern_test::PatternEngine rig_;
};
