// Speed of MixChunk: voice-frames per second and the realtime factor (seconds of 44100 Hz stereo mixed per
// second of one core) for 1, 8, 16 and 64 looping voices, without effects, with a still filter and
// distortion on every track, and with the filter gliding at every chunk; chunks of 5000, 512 and 16 frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "DivoDavuza/Split.h"
#include "DivoDavuza/VoiceMixer.h"

namespace {

enum Effects { kNoEffects = 0, kStillFilterAndDistortion = 1, kGlidingFilterAndDistortion = 2 };

constexpr int kWaveFrames = 60000;
constexpr int kSplits = 16;

// 16 looping waves (with the loader's spare frames), one split per track, with the voices spread over them
// at varied keys, velocities and pans so that the interpolating and scaling kernels run.
struct MixerRig {
    std::vector<std::vector<SHORT>> waves;
    Split splits[kSplits];
    VoiceMixer mixer;
    std::uint64_t checksum = 0;

    MixerRig(int voices, Effects effects) {
        mixer.InitTracksAndVoices(16, 20000);
        mixer.SetOutputFormat(0, PCMWAVEFORMAT{});
        std::uint32_t state = 12345;
        for (int s = 0; s < kSplits; ++s) {
            std::vector<SHORT>& wave = waves.emplace_back(static_cast<std::size_t>(kWaveFrames + 2) * 2);
            for (std::size_t i = 0; i < static_cast<std::size_t>(kWaveFrames) * 2; ++i) {
                state = state * 1664525u + 1013904223u;
                wave[i] = static_cast<SHORT>(static_cast<int>(state >> 16) - 32768);
            }
            wave[static_cast<std::size_t>(kWaveFrames) * 2] = wave[2000];
            wave[static_cast<std::size_t>(kWaveFrames) * 2 + 1] = wave[2001];
            Split& split = splits[s];
            split.number = static_cast<DWORD>(s);
            split.playMode = PLAY_MODE_TUNED;
            split.rootKey = 60;
            split.waveData = reinterpret_cast<BYTE*>(wave.data());
            split.waveSize = kWaveFrames * 4;
            split.waveRate = 44100;
            split.waveFlags = WAVE_FLAG_LOOP;
            split.loopStart = 1000 * 4;
            split.volume = 30000;
            split.pan = 100 + 40 * s;
            split.releaseTime = 10;
            split.mixerTrack = s;
            if (effects != kNoEffects) {
                mixer.SetTrackCutoff(s, 6000 + 300 * s);
                mixer.SetTrackResonance(s, 4.0f);
                mixer.SetTrackDistortion(s, 8000);
            }
        }
        for (int v = 0; v < voices; ++v) {
            SHORT voice = -1;
            mixer.KeyboardPlayWave(&splits[v % kSplits], &voice, static_cast<DWORD>(48 + (v * 7) % 24),
                                   static_cast<DWORD>(70 + v % 57), 1);
        }
    }
};

void MixChunks(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const auto effects = static_cast<Effects>(state.range(1));
    const int frames = static_cast<int>(state.range(2));
    auto rig = std::make_unique<MixerRig>(voices, effects);
    std::vector<SHORT> out(static_cast<std::size_t>(frames) * 2);
    int chunk = 0;
    for (auto _ : state) {
        if (effects == kGlidingFilterAndDistortion)
            for (int s = 0; s < kSplits; ++s)
                rig->mixer.SetTrackCutoff(s, 2000 + (chunk * 37 + s * 500) % 12000);
        rig->mixer.MixChunk(reinterpret_cast<BYTE*>(out.data()), frames * 4);
        rig->checksum += static_cast<std::uint16_t>(out[static_cast<std::size_t>(chunk % frames) * 2]);
        ++chunk;
        benchmark::DoNotOptimize(out.data());
    }
    if (rig->mixer.CountActiveVoices() != voices)
        state.SkipWithError("a voice stopped");
    state.counters["voice_frames_per_s"] = benchmark::Counter(static_cast<double>(voices) * frames,
                                                              benchmark::Counter::kIsIterationInvariantRate);
    state.counters["realtime_factor"] =
        benchmark::Counter(frames / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(MixChunks)
    ->ArgNames({"voices", "effects", "frames"})
    ->ArgsProduct({{1, 8, 16, 64},
                   {kNoEffects, kStillFilterAndDistortion, kGlidingFilterAndDistortion},
                   {5000, 512, 16}});

} // namespace

BENCHMARK_MAIN();
