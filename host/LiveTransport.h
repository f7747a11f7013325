// The edit command's host transport and live sound: the plug-in's SYNCB_START and SYNCB_STOP start and stop
// the host's playback (from song position 0, without answering with SYNOP_START, so that a recording the
// plug-in started stays a recording), and while it plays the audio thread renders block by block.
// Notifications arrive on the editor's thread, FillBlock runs on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "host/PluginInstance.h"

class LiveTransport {
  public:
    void OnNotification(int code);
    bool Playing() const { return playing_.load(); }

    // Binds the instance and sets up the buffers of its render requests (host thread, before the audio runs).
    void Attach(PluginInstance& instance, int blockFrames);
    // Audio thread: `frames` interleaved frames of `outputChannels` (1 or 2), silence while the host is
    // stopped. Allocates nothing.
    void FillBlock(std::int16_t* out, int frames, int outputChannels);

  private:
    std::atomic<bool> playing_{false};
    std::atomic<bool> rewind_{false};
    PluginInstance* instance_ = nullptr;
    int pluginChannels_ = 1;
    std::vector<SHORT> channelBuffers_[2];
    std::int64_t position_ = 0; // audio thread
};
