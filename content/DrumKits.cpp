// The two kits: "Basic Kit", the samples as they are, placed across the stereo field; and "Crunch Kit", tuned
// down, darker and driven.
#include "content/DrumKits.h"

#include <memory>

#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/ResonFilter.h"
#include "DivoDavuza/Split.h"
#include "content/DrumSounds.h"
#include "platform/kernel.h"
#include "platform/paths.h"

namespace content {
namespace {

constexpr int kCentre = kSplitPanMax / 2;
constexpr int kOneShotWave = 20; // LoadWaveIntoSplit: load, played whole and never cut by a note-off

// Stereo places of the splits (key order), as a drummer's kit is heard from the front: 0 centre, - left.
constexpr int kPlaces[16] = {0, -60, 0, 40, 120, -160, 100, -200, 180, -40, 100, 220, 80, -140, -220, 160};

KitSplit Plain(int split) {
    return KitSplit{kSplitVolumeUnity, kCentre + kPlaces[split], 0.0f, kCutoffOff, kResonanceMin, 0};
}

DrumKit BasicKit() {
    DrumKit kit{"Basic Kit.tsq", {}};
    for (int split = 0; split < 16; ++split)
        kit.splits[std::size_t(split)] = Plain(split);
    return kit;
}

DrumKit CrunchKit() {
    DrumKit kit{"Crunch Kit.tsq", {}};
    for (int split = 0; split < 16; ++split) {
        KitSplit s = Plain(split);
        s.volume = kSplitVolumeUnity * 3 / 4;
        s.tune = -2.0f;
        s.cutoff = kCutoffOff * 3 / 5;
        s.resonance = 2.0f;
        s.distortion = kDistortionMax / 4;
        kit.splits[std::size_t(split)] = s;
    }
    kit.splits[0].tune = -3.0f; // the kick a little deeper still
    kit.splits[0].distortion = kDistortionMax / 2;
    return kit;
}

// One engine instance with a kit's samples and settings, as the drum machine holds it before saving a kit.
class KitEngine {
  public:
    KitEngine(const std::string& setupsFolder, const std::string& samplesFolder)
        : state_(std::make_unique<SetupState>()), engine_(std::make_unique<DivoDavuza>()) {
        engine_->setup = state_.get();
        platform::CopyPath(engine_->contentFolder, MAX_PATH, setupsFolder);
        platform::CopyPath(engine_->waveFolder, MAX_PATH, samplesFolder);
        engine_->InitSetup(kMaxSplits, ENGINE_MODE_DRUMS);
        ready_ = engine_->InitMixer(kMaxMixerTracks, 20000) != 0;
    }
    ~KitEngine() {
        engine_->ResetSplits();
        engine_->FreeEventBuffer(&state_->sequencer);
        engine_.reset();
        CloseHandle(state_->sequencer.lock);
    }
    KitEngine(const KitEngine&) = delete;
    KitEngine& operator=(const KitEngine&) = delete;

    bool Ready() const { return ready_; }
    // Puts the sample into the split as a wave dropped on it (a one-shot), then the split's settings.
    bool Fill(int split, const std::string& samplePath, const KitSplit& settings) {
        Split& target = state_->splits[split];
        if (engine_->LoadWaveIntoSplit(&target, kOneShotWave, samplePath.c_str()) == 0)
            return false;
        target.inUse = 1;
        target.waveState = WAVE_STATE_LOADED;
        engine_->SetSplitVolume(split, settings.volume);
        engine_->SetSplitPan(split, settings.pan);
        engine_->SetSplitTune(split, settings.tune);
        engine_->SetSplitCutoff(split, settings.cutoff);
        engine_->SetSplitResonance(split, settings.resonance);
        engine_->SetSplitDistortion(split, settings.distortion);
        return true;
    }
    bool Save(const std::string& path) { return engine_->SaveSetupFile(path.c_str()) != 0; }

  private:
    std::unique_ptr<SetupState> state_;
    std::unique_ptr<DivoDavuza> engine_;
    bool ready_ = false;
};

} // namespace

std::vector<DrumKit> DrumKits() {
    return {BasicKit(), CrunchKit()};
}

std::optional<std::string> WriteDrumKits(const std::string& setupsFolder, const std::string& samplesFolder) {
    const std::vector<DrumSound> sounds = DrumSounds();
    for (const DrumKit& kit : DrumKits()) {
        KitEngine engine(setupsFolder, samplesFolder);
        if (!engine.Ready())
            return "no engine for the kit '" + kit.fileName + "'";
        for (int split = 0; split < kMaxSplits; ++split) {
            const std::string sample = samplesFolder + sounds[std::size_t(split)].fileName;
            if (!engine.Fill(split, sample, kit.splits[std::size_t(split)]))
                return "the kit '" + kit.fileName + "' cannot load '" + sample + "'";
        }
        if (!engine.Save(setupsFolder + kit.fileName))
            return "cannot write the kit '" + setupsFolder + kit.fileName + "'";
    }
    return std::nullopt;
}

} // namespace content
