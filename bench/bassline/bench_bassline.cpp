// Realtime factor of the bassline's synthesis engine at 44100 Hz: RenderBlock as the host drives it
// (sequencer placed and tempo set before every block), per waveform and block size, beside the reference
// renderer that evaluates every step as written; the whole render request through the host entry; and the
// cost of opening an instance.
#include "bassline/BasslinePlugin.h"
#include "bassline/BuiltinPatterns.h"
#include "bassline/RenderBlockReference.h"
#include "bassline/SynthEngine.h"
#include "bassline/SynthSnapshot.h"
#include "platform/mmio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kRate = 44100.0;

// A state playing built-in pattern 5 (accents, slides, three octaves) with the given waveform and settings.
TSynthState BenchState(double waveform, double driveMix) {
    TSynthState state;
    ResetEngine(state);
    ApplyPatternText(state, kBuiltinPatterns[5]);
    state.waveform = waveform;
    state.cutoff = 0.3;
    state.resonance = 0.7;
    state.driveMix = driveMix;
    return state;
}

// Seconds of sound rendered per second, and the time per sample.
void ReportSamples(benchmark::State& bench, int blockSize) {
    const double samples = static_cast<double>(bench.iterations()) * blockSize;
    bench.counters["realtime"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
    bench.counters["ns/sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

template <void (*Render)(TSynthState&, std::int16_t*, int)> void RenderSong(benchmark::State& bench) {
    const double waveform = static_cast<double>(bench.range(0));
    const int blockSize = static_cast<int>(bench.range(1));
    const double driveMix = bench.range(2) != 0 ? 0.05 : 0.0;
    TSynthState state = BenchState(waveform, driveMix);
    std::vector<std::int16_t> buffer(blockSize);
    int position = 0;
    for (auto _ : bench) {
        SetSongPosition(state, position);
        SetTempo(state, 120.0);
        Render(state, buffer.data(), blockSize);
        benchmark::DoNotOptimize(buffer.data());
        position += blockSize;
    }
    ReportSamples(bench, blockSize);
    bench.SetLabel(waveform == 0.0   ? "saw"
                   : waveform == 2.0 ? "square"
                                     : "mode " + std::to_string(bench.range(0)));
}

void RenderBlockFast(TSynthState& s, std::int16_t* b, int n) {
    RenderBlock(s, b, n);
}
void RenderBlockPlain(TSynthState& s, std::int16_t* b, int n) {
    RenderBlockReference(s, b, n);
}

// Arguments: waveform, block size, drive on.
void WaveformsAndBlocks(benchmark::internal::Benchmark* b) {
    for (int waveform : {0, 2})
        for (int block : {64, 512, 4096})
            b->Args({waveform, block, 0});
    b->Args({0, 512, 1})->Args({2, 512, 1});
    for (int waveform : {1, 3, 4, 5})
        b->Args({waveform, 512, 0});
}

BENCHMARK(RenderSong<RenderBlockFast>)->Name("RenderBlock")->Apply(WaveformsAndBlocks)->MinTime(0.5);
BENCHMARK(RenderSong<RenderBlockPlain>)
    ->Name("RenderBlockReference")
    ->Args({0, 512, 0})
    ->Args({2, 512, 0})
    ->MinTime(0.5);

// Render requests through the host entry (everything around RenderBlock that a request costs), for the state
// of RenderSong loaded into an open instance. Arguments: waveform, block size.
void HostRender(benchmark::State& bench) {
    const int blockSize = static_cast<int>(bench.range(1));
    BasslinePlugin plugin;
    HostRecord record{};
    record.wfFormat.wf.nSamplesPerSec = 44100;
    record.fTempo = 120.0f;
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, &record);
    TSynthSnapshot image;
    PackState(BenchState(static_cast<double>(bench.range(0)), 0.0), image);
    record.hmmioState = mmioOpenMemory(image);
    plugin.Dispatch(SYNOP_LOAD_STATE, &record);
    mmioClose(record.hmmioState, 0);
    record.hmmioState = nullptr;
    std::vector<std::int16_t> buffer(blockSize);
    record.lpBuffer = buffer.data();
    record.nSamples = blockSize;
    for (auto _ : bench) {
        plugin.Dispatch(SYNOP_RENDER, &record);
        benchmark::DoNotOptimize(buffer.data());
        record.nPosition += blockSize;
    }
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &record);
    ReportSamples(bench, blockSize);
}
BENCHMARK(HostRender)->Args({0, 64})->Args({0, 512})->Args({2, 512})->MinTime(0.5);

// Open and close of an instance through the host entry: state set-up, built-in pattern and the pre-render.
void OpenInstance(benchmark::State& bench) {
    BasslinePlugin plugin;
    HostRecord keeper{};
    plugin.Dispatch(SYNOP_OPEN_INSTANCE, &keeper); // keeps the form alive between iterations
    for (auto _ : bench) {
        HostRecord record{};
        record.wfFormat.wf.nSamplesPerSec = 44100;
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, &record);
        plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &record);
    }
    plugin.Dispatch(SYNOP_CLOSE_INSTANCE, &keeper);
}
BENCHMARK(OpenInstance)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
