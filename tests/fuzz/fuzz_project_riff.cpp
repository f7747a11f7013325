// libFuzzer target: any bytes as an instance state, read by ReadProjectRiff from a memory stream into one
// engine set up as the drum machine opens it. Whatever it reads must write back whole and read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "platform/mmio.h"
#include "platform/msgbox.h"

namespace {

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct FuzzedEngine {
    FuzzedEngine() {
        // The readers' boxes would only fill the log.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
        engine.setup = &state;
        engine.InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
        engine.InitMixer(kMaxMixerTracks, 20000);
        engine.InitNoteLists();
    }
    SetupState state;
    DivoDavuza engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzedEngine fuzzed;
    DivoDavuza& engine = fuzzed.engine;
    HMMIO stream = mmioOpenMemory({data, size});
    const int answer = engine.ReadProjectRiff(stream);
    mmioClose(stream, 0);
    Require(engine.loading == 0);
    if (answer == 0)
        return 0;

    HMMIO written = mmioOpenMemory();
    Require(engine.WriteProjectRiff(written, 1) == 1);
    mmioSeek(written, 0, SEEK_SET);
    Require(engine.ReadProjectRiff(written) == 1);
    mmioClose(written, 0);
    return 0;
}
