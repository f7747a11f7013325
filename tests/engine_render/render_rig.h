// A drum engine set up as the drum machine opens it, driven the way the host drives it: render requests in
// the project's convention (the host's buffer is one 16-bit channel at 44100 Hz, positions count frames),
// with the controller's engine lock around PrepareRenderBuffers and RenderForHost. Splits get synthetic waves
// directly.
#pragma once

#include <memory>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "protocol/HostProtocol.h"

inline constexpr int kHostRate = 44100;
inline constexpr DWORD kTicksPerBar = 1536;
inline constexpr int kFramesPerBeatAt120 = 22050;

// Split i answers key 36 + i on channel 0.
inline int SplitKey(int split) {
    return 36 + split;
}
PatternEvent NoteOnAt(DWORD tick, int split, BYTE velocity = 127);
PatternEvent NoteOffAt(DWORD tick, int split);

// Interleaved stereo frames: one frame of the given value, then silence.
std::vector<SHORT> ImpulseWave(SHORT value = 16000, int frames = 64);

class RenderRig {
  public:
    explicit RenderRig(float tempo = 120.0f);
    ~RenderRig();
    RenderRig(const RenderRig&) = delete;
    RenderRig& operator=(const RenderRig&) = delete;

    // Split i plays these interleaved stereo frames at their own pitch, once, when its key is struck.
    void SetWave(int split, std::vector<SHORT> interleaved);
    // Replaces the pattern (events in time order) as the pattern model does, under the sequencer lock.
    void SetPattern(const std::vector<PatternEvent>& events);
    void Start() { engine->StartTransport(); }
    void StartRecording();
    void Stop() { engine->StopTransport(); }

    struct Reply {
        int answer = 0;
        // The host's buffer after the request: at least kMinimumBuffer samples, filled with kUntouched
        // before.
        std::vector<SHORT> samples;
        bool rendered = false; // the request mixed a new block
    };
    static constexpr SHORT kUntouched = 0x5A5A;
    static constexpr int kMinimumBuffer = 64;
    Reply Request(int channel, int position, int samples);

    // Asks left then right at each position from 0 in blocks of blockFrames; answers interleaved stereo.
    std::vector<SHORT> RenderStream(int totalFrames, int blockFrames);
    // The same for a host whose blocks take these sizes in turn, over and over.
    std::vector<SHORT> RenderStream(int totalFrames, const std::vector<int>& blockCycle);
    // Left then right for one block at a position; the samples go to interleaved[0 .. 2 * frames).
    void RenderBlock(int position, int frames, SHORT* interleaved);

    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
    HostRecord record{};

  private:
    std::vector<std::vector<SHORT>> waves_;
};
