// The render thread against the editor's thread: rendering while the transport starts and stops, the pattern
// is cleared and rewritten, and the play position and transport are read without a lock. Run under the
// sanitizers (and ThreadSanitizer) this shows no data race and, by finishing, no deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel.h"
#include "render_rig.h"

namespace {

std::vector<PatternEvent> DensePattern() {
    std::vector<PatternEvent> events;
    for (DWORD tick = 0; tick < kTicksPerBar; tick += 96)
        for (int split = 0; split < 4; ++split)
            events.push_back(NoteOnAt(tick, split));
    return events;
}

TEST(RenderConcurrency, RenderingWhileTheEditorStartsStopsClearsAndRewrites) {
    RenderRig rig;
    for (int split = 0; split < 4; ++split)
        rig.SetWave(split, std::vector<SHORT>(4000, SHORT(1000 * (split + 1))));
    rig.SetPattern(DensePattern());
    rig.Start();

    std::atomic<bool> rendering{true};
    std::thread renderer([&] {
        int position = 0;
        for (int block = 0; block < 1500; ++block, position += 256) {
            rig.Request(0, position, 256);
            rig.Request(1, position, 256);
        }
        rendering = false;
    });

    const std::vector<PatternEvent> pattern = DensePattern();
    double positions = 0.0;
    for (int step = 0; rendering; ++step) {
        switch (step % 5) {
        case 0:
            rig.engine->StartTransport();
            break;
        case 1:
            rig.SetPattern(pattern); // the pattern model's commit: the sequencer lock only
            break;
        case 2:
            rig.engine->ClearPattern(&rig.state->sequencer);
            break;
        case 3:
            rig.engine->StopTransport();
            break;
        default:
            positions += rig.state->sequencer.position; // the play cursor's read
            positions += double(rig.state->sequencer.transport.load());
            Sleep(0);
            break;
        }
    }
    renderer.join();
    EXPECT_GE(positions, 0.0);
}

// While the editor's thread holds the engine lock, a clear waiting for it must not hold the sequencer lock
// yet: the engine lock is always taken first, so the render path (engine, then sequencer) cannot deadlock
// with it.
TEST(RenderConcurrency, ClearingTakesTheEngineLockBeforeTheSequencerLock) {
    RenderRig rig;
    rig.SetPattern(DensePattern());
    HANDLE sequencerLock = rig.state->sequencer.lock;
    std::thread clearer;
    {
        DivoDavuza::LockScope engineHeld(*rig.engine);
        clearer = std::thread([&] { rig.engine->ClearPattern(&rig.state->sequencer); });
        Sleep(50); // the clear is now waiting
        DWORD taken = WAIT_FAILED;
        std::thread([&] {
            taken = WaitForSingleObject(sequencerLock, 0);
            if (taken == WAIT_OBJECT_0)
                ReleaseMutex(sequencerLock);
        }).join();
        EXPECT_EQ(taken, WAIT_OBJECT_0);
        EXPECT_EQ(rig.state->sequencer.count, DensePattern().size());
    }
    clearer.join();
    EXPECT_EQ(rig.state->sequencer.count, 0u);
}

} // namespace
