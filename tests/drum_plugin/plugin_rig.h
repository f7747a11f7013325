// The drum machine as a host sees it: a fixture folder laid out like the output folder (the module, its
// skin layout, kits, samples and default pattern, all written here), the module loaded from there with
// dlopen, and records, streams and memory DCs to call it with.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DivoDavuza/SetupState.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"

namespace drumrig {

// The name-list rectangle of the fixture's skin: 16 rows of 20 pixels from y 100.
inline constexpr RECT kNameList{20, 100, 120, 420};
inline constexpr RECT kEditArea{140, 100, 780, 420};
inline constexpr int kRowHeight = 20;
// The options button, and the kit list's box, whose rows open below it at the box's height.
inline constexpr RECT kOptionSwitch{720, 10, 750, 30};
inline constexpr RECT kDrumSets{520, 10, 700, 30};
// The switches of one, two and four bars.
inline constexpr RECT kBarSwitches[3] = {{140, 440, 170, 460}, {180, 440, 210, 460}, {220, 440, 250, 460}};
inline POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Notes of the fixture's default pattern (ticks from the start, key): kept to the first four bars.
struct DefaultNote {
    int tick;
    int key;
};
const std::vector<DefaultNote>& DefaultPattern();
// A format-0 Standard MIDI File at 384 ticks per quarter note: each note 48 ticks long, velocity 100, on the
// MIDI channel given (0 to 15).
void WriteMidiFile(const std::filesystem::path& path, const std::vector<DefaultNote>& notes, int channel);

// The fixture folder, made once per process: <tmp>/Tamboro.Syn, init/tmsurface.ini, Tamboro/*.tsq,
// Tamboro/Samples/*.wav, Tamboro/default.mid, drop.wav; the profile goes to <tmp>/config.
const std::filesystem::path& FixtureFolder();
void WriteWave(const std::filesystem::path& path, const std::vector<short>& samples);

class Plugin {
  public:
    // Loads the module from the folder (the fixture folder by default).
    explicit Plugin(const std::filesystem::path& folder = FixtureFolder());
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    LONG Call(LONG operation, HostRecord* record) const { return proc_(operation, record); }

  private:
    void* handle_ = nullptr;
    TonalithSynthesizerProc proc_ = nullptr;
};

// A host's record for one instance: 44100 Hz mono 16-bit per channel request, 120 bpm.
std::unique_ptr<HostRecord> MakeRecord(DWORD hostId = 1);
inline SetupState& StateOf(const HostRecord& record) {
    return *static_cast<SetupState*>(record.lpInstance);
}

// A top-level window of the host's own, as a host gives each instance's view; the caller destroys it.
HWND MakeHostWindow();

// Renders one block of both channels at position (frames); the answers of the two requests go to answers.
std::vector<short> RenderStereo(const Plugin& plugin, HostRecord& record, LONG position, int frames,
                                LONG* answers = nullptr);

// The instance's state as the host's save request writes it, and a load request of such a state; each
// expects the answer 1.
std::vector<BYTE> SaveState(const Plugin& plugin, HostRecord& record);
void LoadState(const Plugin& plugin, HostRecord& record, const std::vector<BYTE>& state);

// Keeps message boxes off standard error for a scope, and lists them.
class MessageBoxSpy {
  public:
    MessageBoxSpy();
    ~MessageBoxSpy();
    std::vector<std::string> texts;

  private:
    platform::MessageBoxHandler previous_;
};

} // namespace drumrig
