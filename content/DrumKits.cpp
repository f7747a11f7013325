// The two kits: "Basic Kit", the samples as they are, placed across the stereo field; and "Crunch Kit", tuned
// down, darker and driven.
#include "content/DrumKits.h"

#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/ResonFilter.h"
#include "DivoDavuza/Split.h"
#include "content/DrumSounds.h"
#include "content/ScratchEngine.h"

namespace content {
namespace {

constexpr int kCentre = kSplitPanMax / 2;
constexpr int kOneShotWave = 20; // LoadWaveIntoSplit: load, played whole and never cut by a note-off

// Stereo places of the splits (key order), as a drummer's kit is heard from the front: 0 centre, - left.
constexpr int kPlaces[16] = {0, -60, 0, 40, 120, -160, 100, -200, 180, -40, 100, 220, 80, -140, -220, 160};

// Half volume: sixteen splits at full level would drive the mix into its limits.
constexpr int kKitVolume = kSplitVolumeUnity / 2;

KitSplit Plain(int split) {
    return KitSplit{kKitVolume, kCentre + kPlaces[split], 0.0f, kCutoffOff, kResonanceMin, 0};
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
        s.volume = kKitVolume * 3 / 4;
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

// Puts the sample into the split as a wave dropped on it (a one-shot), then the split's settings.
bool Fill(ScratchEngine& scratch, int split, const std::string& samplePath, const KitSplit& settings) {
    DivoDavuza& engine = scratch.Engine();
    Split& target = scratch.State().splits[split];
    if (engine.LoadWaveIntoSplit(&target, kOneShotWave, samplePath.c_str()) == 0)
        return false;
    target.inUse = 1;
    target.waveState = WAVE_STATE_LOADED;
    engine.SetSplitVolume(split, settings.volume);
    engine.SetSplitPan(split, settings.pan);
    engine.SetSplitTune(split, settings.tune);
    engine.SetSplitCutoff(split, settings.cutoff);
    engine.SetSplitResonance(split, settings.resonance);
    engine.SetSplitDistortion(split, settings.distortion);
    return true;
}

} // namespace

std::vector<DrumKit> DrumKits() {
    return {BasicKit(), CrunchKit()};
}

std::optional<std::string> WriteDrumKits(const std::string& setupsFolder, const std::string& samplesFolder) {
    const std::vector<DrumSound> sounds = DrumSounds();
    for (const DrumKit& kit : DrumKits()) {
        ScratchEngine engine(setupsFolder, samplesFolder);
        if (!engine.Ready())
            return "no engine for the kit '" + kit.fileName + "'";
        for (int split = 0; split < kMaxSplits; ++split) {
            const std::string sample = samplesFolder + sounds[std::size_t(split)].fileName;
            if (!Fill(engine, split, sample, kit.splits[std::size_t(split)]))
                return "the kit '" + kit.fileName + "' cannot load '" + sample + "'";
        }
        if (engine.Engine().SaveSetupFile((setupsFolder + kit.fileName).c_str()) == 0)
            return "cannot write the kit '" + setupsFolder + kit.fileName + "'";
    }
    return std::nullopt;
}

} // namespace content
