// libFuzzer target: any bytes as the stream a host hands to a bassline instance's state load, a snapshot of
// any length and content. A stream shorter than a snapshot changes nothing; a loaded state saves as it loads
// again, renders within the output range, draws its preview and shows in the editor.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bassline/BasslinePlugin.h"
#include "bassline/SynthSnapshot.h"
#include "bassline/ui/BitmapCanvas.h"
#include "platform/mmio.h"

namespace {

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Instance {
    BasslinePlugin plugin;
    HostRecord record{};
    TBitmapCanvas preview{120, 60};
    Instance() {
        record.wfFormat.wf.nSamplesPerSec = 44100;
        record.fTempo = 120.0f;
        plugin.Dispatch(SYNOP_OPEN_INSTANCE, &record);
        record.hdcPreview = preview.DC();
        record.preview.width = 120;
        record.preview.height = 60;
        record.preview.endSample = 16 * 5512;
    }
    void Load(const std::uint8_t* bytes, std::size_t count) {
        record.hmmioState = mmioOpenMemory(std::span<const BYTE>(bytes, count));
        plugin.Dispatch(SYNOP_LOAD_STATE, &record);
        mmioClose(record.hmmioState, 0);
        record.hmmioState = nullptr;
    }
    std::vector<BYTE> Save() {
        record.hmmioState = mmioOpenMemory();
        plugin.Dispatch(SYNOP_SAVE_STATE, &record);
        const auto bytes = mmioMemoryBytes(record.hmmioState);
        std::vector<BYTE> saved(bytes.begin(), bytes.end());
        mmioClose(record.hmmioState, 0);
        record.hmmioState = nullptr;
        return saved;
    }
    // Four blocks from the song's start, as a host plays after loading a song.
    void Render() {
        std::int16_t block[512];
        record.lpBuffer = block;
        record.nSamples = 512;
        for (LONG position = 0; position < 4 * 512; position += 512) {
            record.nPosition = position;
            plugin.Dispatch(SYNOP_RENDER, &record);
            for (const std::int16_t sample : block)
                Require(sample >= -32000 && sample <= 32000);
        }
        record.lpBuffer = nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t count) {
    static Instance instance;
    const std::vector<BYTE> before = instance.Save();
    instance.Load(bytes, count);
    const std::vector<BYTE> after = instance.Save();
    Require(after.size() == kSnapshotSize);
    if (count < kSnapshotSize) {
        Require(after == before);
    } else {
        instance.Load(after.data(), after.size());
        Require(instance.Save() == after);
    }
    instance.Render();
    instance.plugin.Dispatch(SYNOP_DRAW_PREVIEW, &instance.record);
    instance.plugin.Dispatch(SYNOP_SHOW_EDITOR, &instance.record);
    instance.plugin.Dispatch(SYNOP_HIDE_EDITOR, &instance.record);
    return 0;
}
