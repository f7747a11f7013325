// A host that ends the way many do: it opens, shows, renders and closes drum-machine instances and returns
// from main with the library still loaded, or unloads it first when asked. The process-exit tests run it.
// Usage: drum_exit_host MODULE CONFIG-FOLDER return|dlclose
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/msgbox.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"

namespace {

constexpr unsigned kHangSeconds = 60; // an exit that hangs is ended by SIGALRM

std::unique_ptr<HostRecord> MakeRecord(void* source) {
    auto record = std::make_unique<HostRecord>();
    record->dwHostId = 1;
    record->wfFormat = PCMWAVEFORMAT{{1, 1, 44100, 88200, 2}, 16};
    record->fTempo = 120.0f;
    record->lpInstance = source;
    return record;
}

int Fail(const char* what) {
    std::fprintf(stderr, "drum_exit_host: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[3], "return") != 0 && std::strcmp(argv[3], "dlclose") != 0))
        return Fail("usage: drum_exit_host MODULE CONFIG-FOLDER return|dlclose");
    alarm(kHangSeconds);
    setenv("XDG_CONFIG_HOME", argv[2], 1);
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& request) {
        return platform::DefaultMessageBoxAnswer(request.type);
    });

    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return Fail(dlerror());
    auto call = reinterpret_cast<TonalithSynthesizerProc>(dlsym(module, "TonalithSynthesizer"));
    if (call == nullptr)
        return Fail("no TonalithSynthesizer");

    auto first = MakeRecord(nullptr);
    if (call(SYNOP_OPEN_INSTANCE, first.get()) != 1)
        return Fail("the first open failed");
    auto copy = MakeRecord(first->lpInstance);
    if (call(SYNOP_OPEN_INSTANCE, copy.get()) != 1)
        return Fail("the copy's open failed");
    if (call(SYNOP_SHOW_EDITOR, first.get()) != 1)
        return Fail("the editor did not show");
    platform::PumpMessages();
    std::vector<SHORT> block(512);
    first->lpBuffer = block.data();
    first->nSamples = int(block.size());
    call(SYNOP_START, first.get());
    call(SYNOP_RENDER, first.get());
    call(SYNOP_STOP, first.get());
    first->lpBuffer = nullptr;
    platform::PumpMessages();
    // The editor stays shown: the library ends with its window.
    call(SYNOP_CLOSE_INSTANCE, copy.get());
    call(SYNOP_CLOSE_INSTANCE, first.get());
    if (std::strcmp(argv[3], "dlclose") == 0 && dlclose(module) != 0)
        return Fail(dlerror());
    return 0;
}
