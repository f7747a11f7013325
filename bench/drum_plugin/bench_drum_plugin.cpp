// Tamboro.Syn loaded with dlopen and driven only through its export: 120 s of a dense 4-bar pattern on 16
// loaded splits, rendered in host blocks of 512 frames per channel (left and right requests per block).
// Reports the realtime factor (audio seconds per second of one core).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/DefaultGroove.h"
#include "content/DrumKits.h"
#include "content/DrumSounds.h"
#include "content/Synthesis.h"
#include "content/WaveBytes.h"
#include "platform/msgbox.h"
#include "protocol/HostProtocol.h"

namespace {
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kSeconds = 120;
constexpr int kBlock = 512;

// A folder under the temporary folder laid out like the output folder, whose default pattern is the dense
// one; empty when none could be made.
fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "bench_drum_plugin_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    const fs::path root = pattern;
    fs::copy_file(TAMBORO_MODULE_PATH, root / "Tamboro.Syn");
    const fs::path setups = root / "Tamboro";
    const fs::path samples = setups / "Samples";
    fs::create_directories(samples);
    for (const content::DrumSound& sound : content::DrumSounds())
        content::WriteFileBytes((samples / sound.fileName).string(),
                                content::EncodeWave(content::Quantise(sound.make())));
    content::WriteDrumKits(setups.string() + "/", samples.string() + "/");
    content::WritePatternFile(content::DensePattern(), (setups / "default.mid").string());
    fs::create_directories(root / "config");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    return root;
}

void RenderDensePattern(benchmark::State& state) {
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
    const fs::path folder = MakeFolder();
    if (folder.empty()) {
        state.SkipWithError("no folder for the module");
        return;
    }
    void* module = ::dlopen((folder / "Tamboro.Syn").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        state.SkipWithError(::dlerror());
        fs::remove_all(folder);
        return;
    }
    auto synth = reinterpret_cast<TonalithSynthesizerProc>(::dlsym(module, "TonalithSynthesizer"));
    auto record = std::make_unique<HostRecord>();
    record->dwHostId = 1;
    record->wfFormat = PCMWAVEFORMAT{{1, 1, kRate, 2 * kRate, 2}, 16};
    record->fTempo = 120.0f;
    synth(SYNOP_OPEN_INSTANCE, record.get());
    synth(SYNOP_SHOW_EDITOR, record.get()); // binds the instance: its first kit loads on all 16 splits
    synth(SYNOP_HIDE_EDITOR, record.get());
    std::vector<short> buffer(kBlock);
    record->lpBuffer = buffer.data();
    record->nSamples = kBlock;
    constexpr int kBlocks = kRate * kSeconds / kBlock;
    for (auto _ : state) {
        synth(SYNOP_STOP, record.get());
        synth(SYNOP_START, record.get());
        for (int block = 0; block < kBlocks; ++block) {
            record->nPosition = block * kBlock;
            record->nChannel = 0;
            synth(SYNOP_RENDER, record.get());
            record->nChannel = 1;
            synth(SYNOP_RENDER, record.get());
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        double(kBlocks) * kBlock / kRate * double(state.iterations()), benchmark::Counter::kIsRate);
    synth(SYNOP_CLOSE_INSTANCE, record.get());
    ::dlclose(module);
    fs::remove_all(folder);
}
BENCHMARK(RenderDensePattern)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
