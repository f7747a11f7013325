// The built module driven only through its export, as a host drives it: rendering one bar, clones, state
// round trips, the opcode's low byte, a sample rate of 0, a tempo of 0, and a second load of the library.
#include "EngineFixtures.h"
#include "HostRecords.h"
#include "PitchEstimate.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "bassline/FormLayout.h"
#include "platform/window.h"

#include <cstring>

namespace {

// The step length at the 44100 Hz and 120 bpm that NewRecord fills in.
constexpr int kStep = 5512;

// Lumeth.so loaded privately, as the host loads a plug-in.
class LoadedModule {
  public:
    // RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps the module's symbols out of
    // later lookups. The entry point is looked up only when the load worked, so Loaded is false if
    // either step fails.
    LoadedModule() : handle_(dlopen(LUMETH_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ != nullptr)
            entry_ = reinterpret_cast<TonalithSynthesizerProc>(dlsym(handle_, "TonalithSynthesizer"));
    }
    ~LoadedModule() { Unload(); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool Loaded() const { return entry_ != nullptr; }
    LONG Call(LONG operation, HostRecord* record) const { return entry_(operation, record); }
    // Clearing both pointers lets the destructor run after an explicit Unload without closing the
    // handle a second time.
    void Unload() {
        if (handle_ != nullptr)
            dlclose(handle_);
        handle_ = nullptr;
        entry_ = nullptr;
    }

  private:
    void* handle_;
    TonalithSynthesizerProc entry_ = nullptr;
};

class ThroughTheExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // dlerror tells why the load or the lookup failed. Callbacks recorded by earlier tests are
        // dropped.
        ASSERT_TRUE(module.Loaded()) << dlerror();
        RecordedCallbacks().clear();
    }
    void TearDown() override {
        // Instances a test left open, marked by a non-null lpInstance, are closed while the module
        // is still loaded.
        for (auto& record : records)
            if (record->lpInstance != nullptr)
                module.Call(SYNOP_CLOSE_INSTANCE, record.get());
        platform::UseVirtualClock(false); // also after a test that stopped at a failed assertion
    }
    HostRecord& Open(void* cloneSource = nullptr) {
        // Host ids run 1, 2, and so on. Records live behind unique_ptr, so the returned references
        // stay valid when the vector grows.
        records.push_back(NewRecord(static_cast<DWORD>(records.size() + 1)));
        // A non-null lpInstance at open names the instance to clone; null opens a fresh one.
        records.back()->lpInstance = cloneSource;
        EXPECT_EQ(module.Call(SYNOP_OPEN_INSTANCE, records.back().get()), 1);
        return *records.back();
    }
    void Load(HostRecord& record, const std::vector<BYTE>& image) {
        // The stream lives only for this call, so hmmioState is cleared before the stream closes.
        MemoryStream stream(image);
        record.hmmioState = stream.handle;
        EXPECT_EQ(module.Call(SYNOP_LOAD_STATE, &record), 1);
        record.hmmioState = nullptr;
    }
    std::vector<BYTE> Save(HostRecord& record) {
        MemoryStream stream;
        record.hmmioState = stream.handle;
        EXPECT_EQ(module.Call(SYNOP_SAVE_STATE, &record), 1);
        record.hmmioState = nullptr;
        // The bytes are copied out before the stream closes at the end of the scope.
        return stream.Bytes();
    }
    // Renders count samples from position in host blocks of blockSize.
    std::vector<std::int16_t> RenderSong(HostRecord& record, int position, int count, int blockSize = 441,
                                         LONG operation = SYNOP_RENDER) {
        std::vector<std::int16_t> out(count);
        for (int done = 0; done < count; done += blockSize) {
            record.lpBuffer = out.data() + done;
            record.nSamples = std::min(blockSize, count - done);
            // Each block gives the instance its song position, so consecutive blocks continue the
            // song; the last block is shorter when count is not a multiple of blockSize.
            record.nPosition = position + done;
            EXPECT_EQ(module.Call(operation, &record), 1);
        }
        // out is returned to the caller, so the record must not keep pointing into it.
        record.lpBuffer = nullptr;
        return out;
    }

    LoadedModule module;
    std::vector<std::unique_ptr<HostRecord>> records;
};

// The square waveform is used here: its first samples are audible whatever the oscillator's phase, which
// after a fresh open depends on the random pattern the instance started with. (The engine tests check both
// waveforms from a known state.)
TEST_F(ThroughTheExport, OneBarStartsItsStepsOnMultiplesOf5512Samples) {
    for (double waveform : {2.0}) {
        TSynthState pattern = StateWithNotes("c-3---e-3---g-3---a#3---c-4---d#3---f-3---a-3---");
        pattern.cutoff = 0.9;
        pattern.waveform = waveform;
        HostRecord& record = Open();
        Load(record, SnapshotOf(pattern));
        // A first bar lets the sound settle. The second bar starts at position 16 × 5512, which is
        // step 1 again.
        RenderSong(record, 0, 16 * kStep);
        const std::vector<std::int16_t> bar = RenderSong(record, 16 * kStep, 16 * kStep);
        for (int step = 2; step < 16; step += 2) {
            const std::size_t start = static_cast<std::size_t>(step) * kStep;
            EXPECT_EQ(FirstSoundFrom(bar, start - 200), FirstSoundFrom(bar, start))
                << "silence before step " << step + 1 << ", waveform " << waveform;
            EXPECT_LT(FirstSoundFrom(bar, start) - start, kOnsetSlack)
                << "sound from the start of step " << step + 1 << ", waveform " << waveform;
        }
    }
}

TEST_F(ThroughTheExport, PitchOfEachStepMatchesItsNote) {
    // Step 1 here is c-3, where the engine test uses c-2.
    const std::string sequence = "c-3g-2c-4d#3f-3g-3a#3c-4d-4d#4f-4g-4a-4b-4a-2e-3";
    for (double waveform : {0.0, 2.0}) {
        TSynthState pattern = StateWithNotes(sequence);
        pattern.cutoff = 0.3;
        pattern.waveform = waveform;
        HostRecord& record = Open();
        Load(record, SnapshotOf(pattern));
        const std::vector<std::int16_t> bar = RenderSong(record, 0, 16 * kStep);
        for (int step = 0; step < 16; ++step) {
            const double note =
                NoteToFrequency(sequence[3 * step], sequence[3 * step + 1], sequence[3 * step + 2], 0);
            const double expected = waveform == 2.0 ? 2 * note : note; // the square sounds an octave higher
            const double measured =
                EstimateFrequency(std::span(bar.data() + step * kStep + 600, 2700), 44100, 25, 1000);
            EXPECT_NEAR(measured, expected, expected * 0.02)
                << "step " << step + 1 << ", waveform " << waveform;
        }
    }
}

TEST_F(ThroughTheExport, FreshInstanceSoundsAndStaysInRange) {
    HostRecord& record = Open();
    // Eight seconds from a fresh open, with whatever pattern the instance started with, in blocks
    // of 512.
    const std::vector<std::int16_t> audio = RenderSong(record, 0, 8 * 44100, 512);
    int loudest = 0;
    for (const std::int16_t sample : audio)
        loudest = std::max(loudest, std::abs(int{sample}));
    // A peak above 1000 shows the instance sounds at all; 32000 is the same ceiling the engine
    // test checks.
    EXPECT_GT(loudest, 1000);
    EXPECT_LE(loudest, 32000);
}

TEST_F(ThroughTheExport, CloneRendersLikeItsSourceOnceTheSourceHasRunThePreRender) {
    HostRecord& source = Open();
    // No slide in the pattern: a pre-render ends with no step held over, and so does the render below.
    Load(source, SnapshotOf(StateWithNotes("c-3d-3e-3f-3g-3a-3b-3c-4c-2d-2e-2f-2g-2a-2b-2c-3")));
    HostRecord& clone = Open(source.lpInstance);
    // The clone ran 9000 samples from position 0 when it was opened; the source now does the same in one
    // block.
    RenderSong(source, 0, 9000, 9000);
    EXPECT_EQ(RenderSong(source, 0, 3 * 44100, 512), RenderSong(clone, 0, 3 * 44100, 512));
}

TEST_F(ThroughTheExport, SaveThenLoadBringsBackEveryStoredField) {
    TSynthState wanted;
    ResetEngine(wanted);
    wanted.cutoff = 0.31;
    wanted.envMod = 0.77;
    wanted.resonance = 0.66;
    wanted.accentLevel = 0.21;
    wanted.filterAttackDamping = 0.12;
    wanted.decayTime = 0.19;
    wanted.waveform = 2.0;
    wanted.tune = 0.25;
    wanted.driveMix = 0.05;
    // All kMaxSteps are filled, not just 16, so the steps beyond the pattern must round trip too.
    for (int step = 0; step < kMaxSteps; ++step) {
        wanted.notes[step] = {static_cast<char>("cdefgab"[step % 7]), step % 2 ? '#' : '-',
                              static_cast<char>('2' + step % 3)};
        wanted.gates[step] = step % 4 != 3;
        wanted.slides[step] = step % 5 == 0;
        wanted.accents[step] = step % 3 == 0;
    }
    const std::vector<BYTE> image = SnapshotOf(wanted);
    HostRecord& first = Open();
    Load(first, image);
    // The loaded state must save back to exactly the same bytes.
    EXPECT_EQ(Save(first), image);
    HostRecord& second = Open();
    // Loading one instance's saved image into another must also give those bytes back.
    Load(second, Save(first));
    EXPECT_EQ(Save(second), image);
}

TEST_F(ThroughTheExport, LowByteOfTheOpcodeDecides) {
    HostRecord& source = Open();
    HostRecord& twin = Open(source.lpInstance);
    HostRecord& other = Open(source.lpInstance);
    // 0x107 must render exactly as SYNOP_RENDER does, so only the low byte of the opcode is read.
    // Both clones start from the same source.
    EXPECT_EQ(RenderSong(twin, 0, 20000, 500, 0x107), RenderSong(other, 0, 20000, 500, SYNOP_RENDER));
    // Each of these codes must return 1, whether it is given a record or a null pointer; 0x10C has
    // the same low byte as 12.
    for (const LONG code : {0, 12, 13, 0x10C, 255, -1}) {
        EXPECT_EQ(module.Call(code, &twin), 1) << code;
        EXPECT_EQ(module.Call(code, nullptr), 1) << code;
    }
    // Rendering on from 20000 shows the calls left the twin's state unchanged.
    EXPECT_EQ(RenderSong(twin, 20000, 5000), RenderSong(other, 20000, 5000)) << "those codes changed nothing";
}

TEST_F(ThroughTheExport, SampleRateZeroRendersAt44100) {
    HostRecord& source = Open();
    HostRecord& atZero = Open(source.lpInstance);
    HostRecord& at44100 = Open(source.lpInstance);
    // Only one clone gets a rate of 0; the other keeps 44100, and two bars must match sample for
    // sample.
    atZero.wfFormat.wf.nSamplesPerSec = 0;
    EXPECT_EQ(RenderSong(atZero, 0, 2 * 16 * kStep), RenderSong(at44100, 0, 2 * 16 * kStep));
}

TEST_F(ThroughTheExport, TempoZeroKeepsTheStepLength) {
    HostRecord& source = Open();
    HostRecord& zero = Open(source.lpInstance);
    HostRecord& steady = Open(source.lpInstance);
    // Both clones render the same first 1000 samples, so they are in step when one clone's tempo
    // drops to 0.
    RenderSong(zero, 0, 1000);
    RenderSong(steady, 0, 1000);
    zero.fTempo = 0.0f;
    EXPECT_EQ(RenderSong(zero, 1000, 16 * kStep), RenderSong(steady, 1000, 16 * kStep));
}

// The library turns the class library's tool-tips on when it starts: resting the pointer on the tune knob
// of the shown editor brings up a small window in front of it.
TEST_F(ThroughTheExport, TheLibraryStartsWithToolTipsOn) {
    // The virtual clock lets the tool-tip delay pass by advancing time instead of waiting for it.
    platform::UseVirtualClock(true);
    records.push_back(NewRecord(1));
    HostRecord& record = *records.back();
    record.hwndHost = nullptr; // the editor gets a window of its own
    module.Call(SYNOP_OPEN_INSTANCE, &record);
    module.Call(SYNOP_SHOW_EDITOR, &record);
    const HWND editor = record.hwndEditor;
    ASSERT_TRUE(IsWindowVisible(editor));
    POINT tuneKnob{kTuneKnob.left + kTuneKnob.width / 2, kTuneKnob.top + kTuneKnob.height / 2};
    ClientToScreen(editor, &tuneKnob);
    platform::InjectMouseMove(tuneKnob);
    // Fifty ticks of 20 on the virtual clock, each followed by pumping messages so the hover and
    // its timers reach the windows.
    for (int tick = 0; tick < 50; ++tick) {
        platform::AdvanceVirtualClock(20);
        platform::PumpMessages();
    }
    const std::vector<HWND> windows = platform::TopLevelWindows();
    // Windows are listed front first: the tip, then the editor.
    ASSERT_GE(windows.size(), 2u);
    EXPECT_EQ(windows[1], editor);
    EXPECT_TRUE(IsWindowVisible(windows[0])) << "the tip, in front of the editor";
    EXPECT_EQ(GetWindow(windows[0], GW_OWNER), editor);
    RECT tip{};
    GetWindowRect(windows[0], &tip);
    // The tip must be a small window, under 100 pixels wide.
    EXPECT_LT(tip.right - tip.left, 100);
    module.Call(SYNOP_HIDE_EDITOR, &record);
}

TEST_F(ThroughTheExport, ASecondLoadOfTheLibraryStartsAfresh) {
    HostRecord& first = Open();
    module.Call(SYNOP_SHOW_EDITOR, &first);
    // Showing the editor before closing makes the first load create its windows before the library
    // is unloaded.
    module.Call(SYNOP_CLOSE_INSTANCE, &first);
    module.Unload();
    // RTLD_NOLOAD returns a handle only when the library is still resident, so null shows it has
    // left memory.
    EXPECT_EQ(dlopen(LUMETH_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloading really unloads";
    LoadedModule again;
    ASSERT_TRUE(again.Loaded());
    auto record = NewRecord(9);
    // This is a value that a new form would not leave in place; the open must replace it.
    record->hwndEditor = reinterpret_cast<HWND>(0x5555);
    EXPECT_EQ(again.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
    EXPECT_NE(record->hwndEditor, reinterpret_cast<HWND>(0x5555)) << "a new form writes hwndEditor";
    EXPECT_EQ(again.Call(SYNOP_CLOSE_INSTANCE, record.get()), 1);
    // Closing the instance clears lpInstance.
    EXPECT_EQ(record->lpInstance, nullptr);
}

} // namespace
