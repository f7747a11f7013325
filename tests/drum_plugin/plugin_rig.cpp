// The fixture folder and the host side of the end-to-end tests: loading the module, records, renders and the
// message-box spy.
#include "plugin_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <unistd.h>

#include "content/DrumKits.h"
#include "content/DrumSounds.h"
#include "content/Synthesis.h"
#include "content/WaveBytes.h"
#include "platform/mmio.h"

#include "ScratchFolder.h"

namespace drumrig {
namespace fs = std::filesystem;

namespace {

// Appends the lowest bytes bytes of value, most significant first: 384 with 2 bytes gives 0x01
// then 0x80.
void PutBigEndian(std::vector<unsigned char>& out, unsigned value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Writes value as a MIDI variable-length quantity, 7 bits per byte, with the high bit set on every
// byte but the last. 200 becomes groups 0x48 and 0x01, written as 0x81 0x48. Five groups cover any
// 32-bit value.
void PutVariableLength(std::vector<unsigned char>& out, unsigned value) {
    unsigned char groups[5];
    int n = 0;
    // A do-while so that a delta of zero still writes its single 0x00 byte.
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    // Groups are stored low first and emitted high first; after the decrement, n > 0 means more
    // bytes follow.
    while (n-- > 0)
        out.push_back(static_cast<unsigned char>(groups[n] | (n > 0 ? 0x80 : 0)));
}

// The default pattern, channel 1; plus one note past the fourth bar and one outside the key range, which the
// import leaves out.
void WriteDefaultMidi(const fs::path& path) {
    std::vector<DefaultNote> notes = DefaultPattern();
    // Tick 6400 lies past 6144, the end of four bars of 1536 ticks.
    notes.push_back({6400, 36});
    notes.push_back({768, 70});
    // Channel 0 is MIDI channel 1.
    WriteMidiFile(path, notes, 0);
}

// Each section holds a bbox key of left,top,right,bottom in the fixture's rectangles.
void WriteSkinLayout(const fs::path& path) {
    std::ofstream out(path);
    auto key = [&](const char* name, const RECT& r) {
        out << name << "=" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "\n";
    };
    auto section = [&](const char* name, const RECT& r) {
        out << "[" << name << "]\n";
        key("bbox", r);
    };
    section("trackNameWnd", kNameList);
    section("editWnd", kEditArea);
    section("optionSwitch", kOptionSwitch);
    section("drumSets", kDrumSets);
    // Written after the drumSets section header, so openR belongs to that section and repeats its
    // box.
    key("openR", kDrumSets);
    section("barOne", kBarSwitches[0]);
    section("barTwo", kBarSwitches[1]);
    section("barFour", kBarSwitches[2]);
}

// The module, skin and samples are laid down before the kits that refer to the sample folder. The
// trailing slashes passed to WriteDrumKits make those paths folder prefixes.
void MakeFixture(const fs::path& root) {
    fs::copy_file(TAMBORO_MODULE_PATH, root / "Tamboro.Syn");
    fs::create_directories(root / "init");
    WriteSkinLayout(root / "init" / "tmsurface.ini");
    const fs::path setups = root / "Tamboro";
    const fs::path samples = setups / "Samples";
    fs::create_directories(samples);
    for (const content::DrumSound& sound : content::DrumSounds())
        content::WriteFileBytes((samples / sound.fileName).string(),
                                content::EncodeWave(content::Quantise(sound.make())));
    content::WriteDrumKits(setups.string() + "/", samples.string() + "/");
    WriteDefaultMidi(setups / "default.mid");
    // A square wave of 22050 samples with a period of 100 samples: 50 at +12000, then 50 at
    // -12000.
    std::vector<short> drop(22050);
    for (std::size_t i = 0; i < drop.size(); ++i)
        drop[i] = static_cast<short>((i % 100) < 50 ? 12000 : -12000);
    WriteWave(root / "drop.wav", drop);
    // XDG_CONFIG_HOME is overwritten for the whole process, so the module's profile lands inside
    // the fixture.
    fs::create_directories(root / "config");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
}

} // namespace

// Built on the first call and shared by every later caller.
const std::vector<DefaultNote>& DefaultPattern() {
    static const std::vector<DefaultNote> notes{{0, 36},    {384, 38},  {768, 36},  {1152, 38},
                                                {1536, 42}, {3072, 36}, {4608, 40}, {6000, 44}};
    return notes;
}

// Each note becomes a note-on and a note-off 48 ticks later. Notes at ticks 0 and 384 give events
// at 0, 48, 384 and 432, written as deltas 0, 48, 336 and 48, where 336 encodes as 0x82 0x50.
void WriteMidiFile(const fs::path& path, const std::vector<DefaultNote>& notes, int channel) {
    struct Event {
        unsigned tick;
        unsigned char status, key, velocity;
    };
    std::vector<Event> events;
    for (const DefaultNote& note : notes) {
        const auto key = static_cast<unsigned char>(note.key);
        events.push_back({unsigned(note.tick), static_cast<unsigned char>(0x90 | channel), key, 100});
        events.push_back({unsigned(note.tick + 48), static_cast<unsigned char>(0x80 | channel), key, 0});
    }
    // The stable sort keeps events with equal ticks in the order they were pushed, so the deltas
    // computed below are never negative.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<unsigned char> track;
    unsigned last = 0;
    for (const Event& e : events) {
        PutVariableLength(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), {e.status, e.key, e.velocity});
    }
    // A zero delta, then the end-of-track meta event.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<unsigned char> file{'M', 'T', 'h', 'd'};
    // Header length 6, format 0, one track, 384 ticks per quarter note.
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2);
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, 384, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The chunk length must count the end-of-track bytes, so it is written after they are
    // appended.
    PutBigEndian(file, unsigned(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

const fs::path& FixtureFolder() {
    // Removed when the process ends, after every test has closed the module.
    static const struct Fixture {
        // The member is initialised before the constructor body runs, so Path() is valid inside
        // MakeFixture.
        testsupport::ScratchFolder folder{"drum_plugin"};
        Fixture() { MakeFixture(folder.Path()); }
    } fixture;
    return fixture.folder.Path();
}

void WriteWave(const fs::path& path, const std::vector<short>& samples) {
    content::WriteFileBytes(path.string(),
                            content::EncodeWave(std::vector<std::int16_t>(samples.begin(), samples.end())));
}

Plugin::Plugin(const fs::path& folder) {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and is reported
    // through dlerror.
    handle_ = ::dlopen((folder / "Tamboro.Syn").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        ADD_FAILURE() << ::dlerror();
        return;
    }
    proc_ = reinterpret_cast<TonalithSynthesizerProc>(::dlsym(handle_, "TonalithSynthesizer"));
}

Plugin::~Plugin() {
    // Only a handle that was actually opened is closed.
    if (handle_ != nullptr)
        ::dlclose(handle_);
}

std::unique_ptr<HostRecord> MakeRecord(DWORD hostId) {
    auto record = std::make_unique<HostRecord>();
    record->dwHostId = hostId;
    // PCM format with 1 channel at 44100 Hz; 88200 bytes per second is 44100 × a block align of 2,
    // at 16 bits per sample. The other fields are left value-initialised by make_unique.
    record->wfFormat = PCMWAVEFORMAT{{1, 1, 44100, 88200, 2}, 16};
    record->fTempo = 120.0f;
    return record;
}

HWND MakeHostWindow() {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.lpszClassName = "DrumTestHostView";
    RegisterClassA(&hostClass); // registered once; later calls fail harmlessly
    const HWND window = CreateWindowExA(0, "DrumTestHostView", "view", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                        nullptr, nullptr, nullptr, nullptr);
    // The failure is not fatal, so callers can receive a null window.
    EXPECT_NE(window, nullptr);
    return window;
}

// Issues one render request per channel at the same position and length. The result is all left
// frames followed by all right frames, 2 × frames samples in total.
std::vector<short> RenderStereo(const Plugin& plugin, HostRecord& record, LONG position, int frames,
                                LONG* answers) {
    std::vector<short> left(static_cast<std::size_t>(frames));
    std::vector<short> right(static_cast<std::size_t>(frames));
    record.nPosition = position;
    record.nSamples = frames;
    record.lpBuffer = left.data();
    record.nChannel = 0;
    const LONG a = plugin.Call(SYNOP_RENDER, &record);
    record.lpBuffer = right.data();
    record.nChannel = 1;
    const LONG b = plugin.Call(SYNOP_RENDER, &record);
    // Cleared so the record does not keep a pointer into the left or right vector after this
    // function returns.
    record.lpBuffer = nullptr;
    if (answers != nullptr) {
        answers[0] = a;
        answers[1] = b;
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::vector<BYTE> SaveState(const Plugin& plugin, HostRecord& record) {
    HMMIO stream = mmioOpenMemory();
    record.hmmioState = stream;
    EXPECT_EQ(plugin.Call(SYNOP_SAVE_STATE, &record), 1);
    // Cleared before the stream is closed, so the record never holds a closed stream.
    record.hmmioState = nullptr;
    const std::span<const BYTE> bytes = mmioMemoryBytes(stream);
    // Copied out before mmioClose, since the span only views the stream's bytes.
    std::vector<BYTE> saved(bytes.begin(), bytes.end());
    mmioClose(stream, 0);
    return saved;
}

void LoadState(const Plugin& plugin, HostRecord& record, const std::vector<BYTE>& state) {
    // The stream reads from the bytes of state.
    HMMIO stream = mmioOpenMemory(state);
    record.hmmioState = stream;
    EXPECT_EQ(plugin.Call(SYNOP_LOAD_STATE, &record), 1);
    record.hmmioState = nullptr;
    mmioClose(stream, 0);
}

MessageBoxSpy::MessageBoxSpy()
    : previous_(platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
          texts.push_back(request.text);
          return platform::DefaultMessageBoxAnswer(request.type);
      })) {}

MessageBoxSpy::~MessageBoxSpy() {
    // Puts the earlier handler back, so spies must end in the reverse order of their creation.
    platform::SetMessageBoxHandler(previous_);
}

} // namespace drumrig
