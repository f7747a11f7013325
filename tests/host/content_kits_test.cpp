// The kits make-content writes, read back by the engine's own setup-file reader: every split plays its sample
// from the samples folder with the kit's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "DivoDavuza/DivoDavuza.h"
#include "content/DefaultGroove.h"
#include "content/DrumKits.h"
#include "content/DrumSounds.h"
#include "content/ScratchEngine.h"
#include "content/Synthesis.h"
#include "content/WaveBytes.h"
#include "platform/kernel.h"
#include "platform/paths.h"

namespace {

// Each test gets a fresh folder under the system temporary folder, holding Tamboro/ for setups and
// Tamboro/Samples/ for every drum sound as a WAVE file.
class ContentKits : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps concurrent runs from sharing or deleting each other's folders.
        root_ = std::filesystem::temp_directory_path() / ("content-kits-" + std::to_string(random()));
        // Both folder strings end in '/' because file names are appended to them directly.
        setups_ = (root_ / "Tamboro").string() + "/";
        samples_ = (root_ / "Tamboro" / "Samples").string() + "/";
        std::filesystem::create_directories(samples_);
        // Each sample write is expected to answer false; any other answer stops SetUp.
        for (const content::DrumSound& sound : content::DrumSounds())
            ASSERT_FALSE(content::WriteFileBytes(samples_ + sound.fileName,
                                                 content::EncodeWave(content::Quantise(sound.make()))));
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing inside TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    std::string setups_;
    std::string samples_;
};

TEST_F(ContentKits, EveryKitLoadsWithItsSamplesAndSettings) {
    // The kits are written after the samples exist, and WriteDrumKits must answer nullopt.
    ASSERT_EQ(content::WriteDrumKits(setups_, samples_), std::nullopt);
    const auto sounds = content::DrumSounds();
    for (const content::DrumKit& kit : content::DrumKits()) {
        SCOPED_TRACE(kit.fileName);
        // Every kit gets a new state and a new engine, so nothing loaded for one kit can carry
        // over into the next. state is declared before owner, which makes it outlive the engine
        // that points at it.
        auto state = std::make_unique<SetupState>();
        auto owner = std::make_unique<DivoDavuza>();
        DivoDavuza& engine = *owner;
        engine.setup = state.get();
        platform::CopyPath(engine.contentFolder, MAX_PATH, setups_);
        engine.InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
        // The mixer must answer non-zero, and LoadSetupFile must answer exactly 1.
        ASSERT_NE(engine.InitMixer(kMaxMixerTracks, 20000), 0);
        ASSERT_EQ(engine.LoadSetupFile((setups_ + kit.fileName).c_str()), 1);
        for (int i = 0; i < kMaxSplits; ++i) {
            SCOPED_TRACE(i);
            const Split& split = state->splits[i];
            // Split i is expected to play sound i of DrumSounds and to carry the settings at index
            // i of the kit.
            const content::KitSplit& wanted = kit.splits[std::size_t(i)];
            EXPECT_EQ(std::string(split.wavePath), samples_ + sounds[std::size_t(i)].fileName);
            EXPECT_NE(split.waveData, nullptr);
            EXPECT_EQ(split.pan, wanted.pan);
            EXPECT_FLOAT_EQ(split.tune, wanted.tune);
            EXPECT_EQ(engine.GetSplitCutoff(i), wanted.cutoff);
            EXPECT_FLOAT_EQ(engine.GetSplitResonance(i), wanted.resonance);
            EXPECT_EQ(engine.GetSplitDistortion(i), wanted.distortion);
        }
        // Teardown runs in a fixed order. Splits and the event buffer are released while the
        // engine still exists, the engine is destroyed next, and then the sequencer lock is
        // closed; the state itself is freed last, when it goes out of scope.
        engine.ResetSplits();
        engine.FreeEventBuffer(&state->sequencer);
        owner.reset();
        CloseHandle(state->sequencer.lock);
    }
}

} // namespace

namespace {

TEST_F(ContentKits, DefaultGrooveReadsBackThroughTheEnginesImport) {
    const std::string path = setups_ + "default.mid";
    ASSERT_EQ(content::WritePatternFile(content::DefaultGroove(), path), std::nullopt);
    content::ScratchEngine scratch(setups_, samples_);
    ASSERT_TRUE(scratch.Ready());
    // The import must answer 1.
    ASSERT_EQ(scratch.Engine().ImportMidiPattern(path.c_str(), 6144, 0, 36, 51), 1);
    const PatternSequencer& sequencer = scratch.State().sequencer;
    std::vector<content::GrooveHit> noteOns;
    // Only note-ons with a non-zero velocity are kept, since in MIDI a note-on at velocity 0 acts
    // as a note-off.
    for (DWORD i = 0; i < sequencer.count; ++i) {
        const PatternEvent& event = sequencer.events[i];
        if ((event.status & 0xF0) == 0x90 && event.data2 != 0)
            noteOns.push_back({int(event.bar) * 1536 + int(event.tick), event.data1, event.data2});
    }
    const auto hits = content::DefaultGroove();
    // Counts must match, and hits are compared by index, so the import has to keep the groove's
    // order.
    ASSERT_EQ(noteOns.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(noteOns[i].tick, hits[i].tick);
        EXPECT_EQ(noteOns[i].key, hits[i].key);
        EXPECT_EQ(noteOns[i].velocity, hits[i].velocity);
    }
}

} // namespace
