// The two kits: "Basic Kit", the samples as they are, placed across the stereo field; and "Crunch Kit", tuned
// down, darker and driven.
#include "content/DrumKits.h"

#include "DivoDavuza/MixDistortion.h"
#include "DivoDavuza/ResonFilter.h"
#include "DivoDavuza/Split.h"

namespace content {
namespace {

constexpr int kCentre = kSplitPanMax / 2;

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

} // namespace

std::vector<DrumKit> DrumKits() {
    return {BasicKit(), CrunchKit()};
}

std::optional<std::string> WriteDrumKits(const std::string&, const std::string&) {
    // Seam: an engine instance per kit (InitSetup, InitMixer), each split given its sample path and the
    // settings above through the split setters, then SaveSetupFile(setups folder + kit.fileName).
    return std::string("the drum kits wait for the engine's SaveSetupFile; none written");
}

} // namespace content
