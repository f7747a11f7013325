// The host's requests for one plug-in instance, with the record fields each one fills. Host thread.
#include "host/PluginInstance.h"

#include <cstdio>
#include <cstring>

// The record is filled once, here, and stays at one heap address, because the route and every
// later request point at it.
PluginInstance::PluginInstance(const PluginLibrary& library, const InstanceSettings& settings,
                               CallbackListener listener)
    : library_(library), record_(std::make_unique<HostRecord>()), verbose_(settings.verbose) {
    HostRecord& record = *record_;
    record.hwndHost = settings.hostWindow;
    record.dwHostId = settings.hostId;
    record.lpfnCallback = &HostCallbackEntry;
    // One channel of 16-bit PCM at the host's rate: the format of the buffer of each render request.
    record.wfFormat.wf.wFormatTag = WAVE_FORMAT_PCM;
    record.wfFormat.wf.nChannels = 1;
    record.wfFormat.wf.nSamplesPerSec = settings.sampleRate;
    // Mono 16-bit PCM takes two bytes per sample: 44100 Hz gives 88200 bytes a second, with a
    // block align of 2.
    record.wfFormat.wf.nAvgBytesPerSec = settings.sampleRate * 2;
    record.wfFormat.wf.nBlockAlign = 2;
    record.wfFormat.wBitsPerSample = 16;
    record.fTempo = settings.tempo;
    // The lambda holds its own copies of verbose and the listener, so it never reads through this
    // object.
    const bool verbose = verbose_;
    route_ = std::make_unique<CallbackRoute>(
        record_.get(), settings.hostId, [verbose, listener = std::move(listener)](int code) {
            if (verbose)
                std::fprintf(stderr, "tonahost: callback %s\n", CallbackName(code).c_str());
            if (listener)
                listener(code);
        });
}

PluginInstance::~PluginInstance() {
    // Close runs while the route still exists, so the close request is made with the route in
    // place. The route then goes before the record it points at.
    Close();
    route_.reset();
}

// Every request but Render passes through here and is logged when verbose. Render calls the
// library directly, without logging.
WORD PluginInstance::Request(LONG operation, const char* name) {
    const WORD answer = library_.Call(operation, record_.get());
    if (verbose_)
        std::fprintf(stderr, "tonahost: %s answered %u\n", name, unsigned(answer));
    return answer;
}

int PluginInstance::QueryChannels() {
    // An answer of 2 means two channels; 0 and every other answer count as one.
    return Request(SYNOP_QUERY, "SYNOP_QUERY") == 2 ? 2 : 1;
}

std::optional<std::string> PluginInstance::Open() {
    const WORD answer = Request(SYNOP_OPEN_INSTANCE, "SYNOP_OPEN_INSTANCE");
    // Success is judged by the plug-in setting lpInstance, not by its answer, which only goes into
    // the error text.
    if (record_->lpInstance == nullptr)
        return library_.FileName() + " opened no instance (answer " + std::to_string(answer) + ")";
    return std::nullopt;
}

void PluginInstance::Close() {
    // When nothing is open this does nothing, so a second Close, or one after a failed Open, makes
    // no request.
    if (record_->lpInstance == nullptr)
        return;
    Request(SYNOP_CLOSE_INSTANCE, "SYNOP_CLOSE_INSTANCE");
    // When the plug-in leaves lpInstance set, the host clears it itself, so IsOpen turns false and
    // the destructor does not close again.
    if (record_->lpInstance != nullptr) {
        std::fprintf(stderr, "tonahost: %s kept its instance at close\n", library_.FileName().c_str());
        record_->lpInstance = nullptr; // never hand a closed block back
    }
}

WORD PluginInstance::LoadState(HMMIO stream) {
    // The stream sits in the record only for this request; clearing it afterwards keeps a later
    // request from seeing it. SaveState does the same.
    record_->hmmioState = stream;
    const WORD answer = Request(SYNOP_LOAD_STATE, "SYNOP_LOAD_STATE");
    record_->hmmioState = nullptr;
    return answer;
}

WORD PluginInstance::SaveState(HMMIO stream) {
    record_->hmmioState = stream;
    const WORD answer = Request(SYNOP_SAVE_STATE, "SYNOP_SAVE_STATE");
    record_->hmmioState = nullptr;
    return answer;
}

WORD PluginInstance::Start() {
    return Request(SYNOP_START, "SYNOP_START");
}

WORD PluginInstance::Stop() {
    return Request(SYNOP_STOP, "SYNOP_STOP");
}

WORD PluginInstance::ShowEditor() {
    return Request(SYNOP_SHOW_EDITOR, "SYNOP_SHOW_EDITOR");
}

WORD PluginInstance::HideEditor() {
    return Request(SYNOP_HIDE_EDITOR, "SYNOP_HIDE_EDITOR");
}

WORD PluginInstance::DropFile(const std::string& path, POINT client) {
    // One byte must stay free for the terminating zero: a field of N bytes takes paths of at most
    // N − 1 bytes.
    if (path.size() >= sizeof(record_->szDropFile)) {
        std::fprintf(stderr, "tonahost: path too long to drop (%zu bytes): %s\n", path.size(), path.c_str());
        return 0;
    }
    // The whole field is zeroed first, so the path ends in a zero and no tail of an earlier,
    // longer path is left.
    std::memset(record_->szDropFile, 0, sizeof(record_->szDropFile));
    std::memcpy(record_->szDropFile, path.data(), path.size());
    record_->xDrop = client.x;
    record_->yDrop = client.y;
    return Request(SYNOP_DROP_FILE, "SYNOP_DROP_FILE");
}

WORD PluginInstance::DrawPreview(HDC dc, const PreviewArea& area) {
    record_->hdcPreview = dc;
    record_->preview = area;
    const WORD answer = Request(SYNOP_DRAW_PREVIEW, "SYNOP_DRAW_PREVIEW");
    // Only the DC is cleared; the preview area stays in the record.
    record_->hdcPreview = nullptr;
    return answer;
}
