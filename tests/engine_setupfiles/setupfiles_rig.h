// Test support for the setup files: a scratch folder, a writer of small PCM WAVE files, a log of the message
// boxes shown, and an engine set up as the drum machine opens it, with its folders in the scratch folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DivoDavuza/DivoDavuza.h"
#include "ScratchFolder.h"
#include "platform/msgbox.h"
#include "protocol/HostProtocol.h"

// The test's scratch folder, with paths as strings.
class ScratchFolder : public testsupport::ScratchFolder {
  public:
    ScratchFolder() : testsupport::ScratchFolder("setupfiles") {}

    std::string Root() const { return testsupport::ScratchFolder::Path().string(); }
    // root/relative, with the folders on the way made.
    std::string Path(const std::string& relative) const;
};

// 16-bit PCM: the samples interleaved by channel.
void WriteWaveFile(const std::string& path, const std::vector<SHORT>& samples, int channels, DWORD rate);
// A stereo 44100 Hz wave of frames frames whose samples count up from first.
std::vector<SHORT> RampSamples(int frames, SHORT first);
// A stereo 44100 Hz wave whose data chunk declares more than the file holds: the wave reader shows its
// message box in the middle of loading it.
void WriteCutShortWave(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
std::vector<BYTE> ReadBytes(const std::string& path);

// Records every message box shown while it lives (and answers OK); onShow runs on the showing thread.
class MessageBoxLog {
  public:
    MessageBoxLog();
    ~MessageBoxLog();
    MessageBoxLog(const MessageBoxLog&) = delete;
    MessageBoxLog& operator=(const MessageBoxLog&) = delete;

    std::vector<platform::MessageBoxRequest> shown;
    std::function<void(const platform::MessageBoxRequest&)> onShow;

  private:
    platform::MessageBoxHandler previous_;
};

// The engine of one instance as the controller opens it: 16 splits in drum mode, 16 mixer tracks, the host's
// output format; content folder root/out/Tamboro/, module root/out/Tamboro.Syn.
class EngineRig {
  public:
    explicit EngineRig(const ScratchFolder& folder);
    ~EngineRig();
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    Split& split(int i) { return state->splits[i]; }
    // A wave file loaded into split i as a dropped wave is (one-shot, in use, loaded).
    void LoadWave(int i, const std::string& path);
    // Replaces the pattern as the pattern model does, under the sequencer lock.
    void SetPattern(const std::vector<PatternEvent>& events);
    std::vector<PatternEvent> Pattern() const;
    // One render request of n samples of a channel at a position, as the controller makes it.
    int Render(int channel, int position, std::vector<SHORT>& samples);

    std::string contentFolder;
    std::unique_ptr<SetupState> state;
    std::unique_ptr<DivoDavuza> engine;
    HostRecord record{};
};

PatternEvent NoteEvent(WORD bar, WORD tick, BYTE status, BYTE key, BYTE velocity);
