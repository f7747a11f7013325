// One instance of a plug-in as the host keeps it: its HostRecord, at one heap address from open to close, and
// the requests the host makes for it. Host thread; Render also from the host's audio thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/HostCallbacks.h"
#include "host/PluginLibrary.h"
#include "platform/gdi.h"
#include "protocol/HostProtocol.h"

struct InstanceSettings {
    HWND hostWindow = nullptr;
    DWORD hostId = 1;         // non-zero: the drum machine sends its transport notifications only then
    DWORD sampleRate = 44100; // of the host's buffers
    float tempo = 120.0f;     // beats per minute
    bool verbose = false;     // report every request but renders, and every notification, on stderr
};

class PluginInstance {
  public:
    PluginInstance(const PluginLibrary& library, const InstanceSettings& settings,
                   CallbackListener listener = {});
    // Closes the instance when it is still open.
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // SYNOP_QUERY: the channels the plug-in renders per position (2 answers 2, anything else counts as 1).
    int QueryChannels();
    // SYNOP_OPEN_INSTANCE. An error text when the plug-in opened no instance.
    std::optional<std::string> Open();
    // SYNOP_CLOSE_INSTANCE when an instance is open.
    void Close();
    bool IsOpen() const { return record_->lpInstance != nullptr; }

    // The plug-in's answers; the stream belongs to the caller and is positioned by it.
    WORD LoadState(HMMIO stream);
    WORD SaveState(HMMIO stream);
    WORD Start();
    WORD Stop();
    WORD ShowEditor();
    WORD HideEditor();
    // A path that does not fit szDropFile is not sent (answers 0).
    WORD DropFile(const std::string& path, POINT client);
    WORD DrawPreview(HDC dc, const PreviewArea& area);

    // SYNOP_RENDER of `count` samples of one channel at frame `position`. Audio thread while one runs.
    WORD Render(SHORT* buffer, LONG count, LONG position, LONG channel) {
        record_->lpBuffer = buffer;
        record_->nSamples = count;
        record_->nPosition = position;
        record_->nChannel = channel;
        return library_.Call(SYNOP_RENDER, record_.get());
    }

    HWND EditorWindow() const { return record_->hwndEditor; }
    const HostRecord& Record() const { return *record_; }
    const PluginLibrary& Library() const { return library_; }

  private:
    WORD Request(LONG operation, const char* name);

    const PluginLibrary& library_;
    std::unique_ptr<HostRecord> record_; // never moves while the instance lives
    bool verbose_;
    std::unique_ptr<CallbackRoute> route_;
};
