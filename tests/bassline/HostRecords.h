// Test helpers: host records as a host fills them, a callback that remembers its calls, and memory streams.
#pragma once

#include "bassline/SynthSnapshot.h"
#include "platform/mmio.h"
#include "protocol/HostProtocol.h"

#include <memory>
#include <vector>

struct RecordedCallback {
    int code;
    DWORD hostId;
    HostRecord* record;
};

inline std::vector<RecordedCallback>& RecordedCallbacks() {
    static std::vector<RecordedCallback> calls;
    return calls;
}

inline void RecordingCallback(int code, HostCallbackParams* params) {
    RecordedCallbacks().push_back({code, params->dwHostId, params->record});
}

// A record at a stable address, filled as the host fills it for an open at 44100 Hz and 120 bpm.
inline std::unique_ptr<HostRecord> NewRecord(DWORD hostId) {
    auto record = std::make_unique<HostRecord>();
    record->dwHostId = hostId;
    record->lpfnCallback = &RecordingCallback;
    record->hwndHost = reinterpret_cast<HWND>(0x1234);
    record->wfFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
    record->wfFormat.wf.nChannels = 1;
    record->wfFormat.wf.nSamplesPerSec = 44100;
    record->wfFormat.wBitsPerSample = 16;
    record->fTempo = 120.0f;
    return record;
}

// A memory stream that closes itself.
struct MemoryStream {
    explicit MemoryStream(std::span<const BYTE> initial = {}) : handle(mmioOpenMemory(initial)) {}
    ~MemoryStream() { mmioClose(handle, 0); }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::vector<BYTE> Bytes() const {
        const auto bytes = mmioMemoryBytes(handle);
        return {bytes.begin(), bytes.end()};
    }
    HMMIO handle;
};

// A snapshot image of a state, as the host would hold it.
inline std::vector<BYTE> SnapshotOf(const TSynthState& state) {
    TSynthSnapshot image;
    PackState(state, image);
    return {image.begin(), image.end()};
}
