// Realtime factor of the render service: a dense 4-bar pattern (16 splits, a note on every sixteenth, each
// released a 32nd later) played through left-then-right render requests, as a host asks, per host block size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "render_rig.h"

namespace {

inline constexpr DWORD kBars = 4;
inline constexpr DWORD kSixteenth = 96;

// A quarter of a second of a decaying tone, its pitch set by the split.
std::vector<SHORT> SplitWave(int split) {
    const int frames = kHostRate / 4;
    std::vector<SHORT> wave(size_t(frames) * 2);
    const double frequency = 60.0 * std::pow(1.2, split);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kHostRate;
        const double value = 12000.0 * std::exp(-12.0 * t) * std::sin(2 * std::numbers::pi * frequency * t);
        wave[size_t(i) * 2] = SHORT(value);
        wave[size_t(i) * 2 + 1] = SHORT(value * 0.8);
    }
    return wave;
}

std::vector<PatternEvent> DensePattern() {
    std::vector<PatternEvent> events;
    for (DWORD tick = 0; tick < kBars * kTicksPerBar; tick += kSixteenth) {
        for (int split = 0; split < kMaxSplits; ++split)
            events.push_back(NoteOnAt(tick, split, BYTE(80 + split)));
        for (int split = 0; split < kMaxSplits; ++split)
            events.push_back(NoteOffAt(tick + kSixteenth / 2, split));
    }
    return events;
}

void RenderDensePattern(benchmark::State& state) {
    const int blockFrames = int(state.range(0));
    RenderRig rig;
    for (int split = 0; split < kMaxSplits; ++split) {
        rig.SetWave(split, SplitWave(split));
        rig.state->splits[split].releaseTime = 10;
    }
    rig.state->info.loopLength = kBars * kTicksPerBar;
    rig.SetPattern(DensePattern());
    rig.Start();

    std::vector<SHORT> buffer(static_cast<size_t>(blockFrames));
    rig.record.lpBuffer = buffer.data();
    rig.record.nSamples = blockFrames;
    int position = 0;
    long long frames = 0;
    for (auto _ : state) {
        rig.record.nPosition = position;
        for (int channel = 0; channel < 2; ++channel) {
            rig.record.nChannel = channel;
            DivoDavuza::LockScope lock(*rig.engine);
            if (rig.engine->PrepareRenderBuffers(&rig.record))
                benchmark::DoNotOptimize(rig.engine->RenderForHost(&rig.record));
        }
        benchmark::DoNotOptimize(buffer.data());
        position += blockFrames;
        frames += blockFrames;
    }
    // Seconds of sound rendered per second of work: the realtime factor.
    state.counters["realtime_factor"] =
        benchmark::Counter(double(frames) / kHostRate, benchmark::Counter::kIsRate);
    rig.record.lpBuffer = nullptr;
}

BENCHMARK(RenderDensePattern)->Arg(256)->Arg(512)->Arg(4096)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
