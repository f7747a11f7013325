// The kits make-content writes, read back by the engine's own setup-file reader: every split plays its sample
// from the samples folder with the kit's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "DivoDavuza/DivoDavuza.h"
#include "content/DrumKits.h"
#include "content/DrumSounds.h"
#include "content/Synthesis.h"
#include "content/WaveBytes.h"
#include "platform/kernel.h"
#include "platform/paths.h"

namespace {

class ContentKits : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("content-kits-" + std::to_string(random()));
        setups_ = (root_ / "Tamboro").string() + "/";
        samples_ = (root_ / "Tamboro" / "Samples").string() + "/";
        std::filesystem::create_directories(samples_);
        for (const content::DrumSound& sound : content::DrumSounds())
            ASSERT_FALSE(content::WriteFileBytes(samples_ + sound.fileName,
                                                 content::EncodeWave(content::Quantise(sound.make()))));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    std::string setups_;
    std::string samples_;
};

TEST_F(ContentKits, EveryKitLoadsWithItsSamplesAndSettings) {
    ASSERT_EQ(content::WriteDrumKits(setups_, samples_), std::nullopt);
    const auto sounds = content::DrumSounds();
    for (const content::DrumKit& kit : content::DrumKits()) {
        SCOPED_TRACE(kit.fileName);
        auto state = std::make_unique<SetupState>();
        auto owner = std::make_unique<DivoDavuza>();
        DivoDavuza& engine = *owner;
        engine.setup = state.get();
        platform::CopyPath(engine.contentFolder, MAX_PATH, setups_);
        engine.InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
        ASSERT_NE(engine.InitMixer(kMaxMixerTracks, 20000), 0);
        ASSERT_EQ(engine.LoadSetupFile((setups_ + kit.fileName).c_str()), 1);
        for (int i = 0; i < kMaxSplits; ++i) {
            SCOPED_TRACE(i);
            const Split& split = state->splits[i];
            const content::KitSplit& wanted = kit.splits[std::size_t(i)];
            EXPECT_EQ(std::string(split.wavePath), samples_ + sounds[std::size_t(i)].fileName);
            EXPECT_NE(split.waveData, nullptr);
            EXPECT_EQ(split.pan, wanted.pan);
            EXPECT_FLOAT_EQ(split.tune, wanted.tune);
            EXPECT_EQ(engine.GetSplitCutoff(i), wanted.cutoff);
            EXPECT_FLOAT_EQ(engine.GetSplitResonance(i), wanted.resonance);
            EXPECT_EQ(engine.GetSplitDistortion(i), wanted.distortion);
        }
        engine.ResetSplits();
        engine.FreeEventBuffer(&state->sequencer);
        owner.reset();
        CloseHandle(state->sequencer.lock);
    }
}

} // namespace
