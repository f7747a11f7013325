// RenderBlock's shortcuts (bounded pulse-width comparisons, flushing of negligible filter values) must not
// change a single output sample against the renderer that evaluates every step as written.
#include "EngineFixtures.h"
#include "bassline/BuiltinPatterns.h"
#include "bassline/RenderBlockReference.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// One rendering run: the waveform value, the tempo, the block size and a function that changes the
// state last.
struct Setting {
    std::string name;
    double waveform;
    double bpm;
    int blockSize;
    void (*adjust)(TSynthState&);
};

// Leaves the state as ResetEngine and the pattern left it.
void Plain(TSynthState&) {}
void Bright(TSynthState& s) {
    s.cutoff = 0.55;
    s.resonance = 0.85;
    s.envMod = 0.9;
}
void Driven(TSynthState& s) {
    s.cutoff = 0.3;
    s.resonance = 0.7;
    s.driveMix = 0.09;
}
void Accented(TSynthState& s) {
    // Accents steps 0, 3, 6 and so on, leaving the others unaccented.
    for (int step = 0; step < kPatternSteps; ++step)
        s.accents[step] = step % 3 == 0;
    s.accentLevel = 0.6;
}
void NearCounterWrap(TSynthState& s) {
    // 40000 below the int32 maximum is less than one second at 44100 samples per second, so the
    // counter passes the maximum early in the six-second run.
    s.sampleCounter = std::numeric_limits<std::int32_t>::max() - 40000;
}

// Renders the same state both ways for `seconds` and compares every sample.
void ExpectSameOutput(TSynthState state, const Setting& setting, int seconds) {
    state.waveform = setting.waveform;
    SetTempo(state, setting.bpm);
    // adjust runs after SetTempo, so whatever it sets, such as sampleCounter, wins over what the
    // tempo setting wrote.
    setting.adjust(state);
    // The copy is taken only after every change, so both renderers start from equal states and
    // then each advances its own.
    TSynthState reference = state;
    // The loop renders whole blocks, so the run overshoots to a multiple of the block size: 2 *
    // 44100 = 88200 with blocks of 512 gives 173 blocks, 88576 samples.
    const int total = seconds * 44100;
    std::vector<std::int16_t> fast(setting.blockSize), plain(setting.blockSize);
    for (int done = 0; done < total; done += setting.blockSize) {
        RenderBlock(state, fast.data(), setting.blockSize);
        RenderBlockReference(reference, plain.data(), setting.blockSize);
        // A failing ASSERT_EQ returns only from this helper, so the caller goes on with its next
        // setting.
        for (int i = 0; i < setting.blockSize; ++i)
            ASSERT_EQ(fast[i], plain[i]) << setting.name << " at sample " << done + i;
    }
}

TEST(RenderReference, EveryBuiltinPatternRendersIdentically) {
    const Setting settings[] = {
        {"saw", 0.0, 120.0, 512, Plain},
        {"square", 2.0, 120.0, 512, Plain},
        {"saw bright", 0.0, 133.0, 256, Bright},
        {"square driven", 2.0, 97.0, 1024, Driven},
        {"saw accented", 0.0, 150.0, 64, Accented},
    };
    for (int pattern = 0; pattern < kBuiltinPatternCount; ++pattern) {
        for (const Setting& setting : settings) {
            TSynthState state;
            ResetEngine(state);
            ApplyPatternText(state, kBuiltinPatterns[pattern]);
            // Only the name changes, gaining the pattern index, so a failure names both the
            // setting and the pattern.
            ExpectSameOutput(state,
                             {setting.name + ", pattern " + std::to_string(pattern), setting.waveform,
                              setting.bpm, setting.blockSize, setting.adjust},
                             2);
        }
    }
}

TEST(RenderReference, LongSilencesAndRareModesRenderIdentically) {
    const Setting settings[] = {
        {"default pattern, saw, long run", 0.0, 120.0, 4096, Plain},
        {"default pattern, square, slow", 2.0, 45.0, 4096, Plain},
        {"counter wraps during the run", 0.0, 120.0, 333, NearCounterWrap},
        {"square across the counter wrap", 2.0, 120.0, 1000, NearCounterWrap},
        {"mode 1", 1.0, 120.0, 512, Plain},
        {"mode 3", 3.0, 120.0, 512, Plain},
        {"mode 4", 4.0, 120.0, 512, Plain},
        {"mode 5", 5.0, 120.0, 512, Plain},
    };
    for (const Setting& setting : settings) {
        TSynthState state;
        ResetEngine(state);
        // Six seconds gives the slow 45 BPM setting and the counter wrap time to show.
        ExpectSameOutput(state, setting, 6);
    }
}

TEST(RenderReference, GlideIntoLongRestsRendersIdentically) {
    // Slides through rests at a slow tempo drive the frequency down towards 0 over many steps.
    TSynthState state = StateWithNotes("c-3---------------------------------------------");
    // Slides on steps 0 to 14, all but the first of them over rests in this pattern.
    for (int step = 0; step < kPatternSteps; ++step)
        state.slides[step] = step < 15;
    // The state is passed by value, so the square run starts from the same state as the saw run,
    // not from where that run ended.
    ExpectSameOutput(state, {"slides through rests, saw", 0.0, 30.0, 2048, Plain}, 12);
    ExpectSameOutput(state, {"slides through rests, square", 2.0, 30.0, 2048, Plain}, 12);
}

} // namespace
