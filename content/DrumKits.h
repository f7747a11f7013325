// The drum kits make-content writes as setup files (*.tsq) into the setups folder: which sample each of the
// 16 splits plays and how its mixer track is set, in the engine's own units.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct KitSplit {
    int volume;      // 0 .. kSplitVolumeUnity
    int pan;         // 0 (left) .. kSplitPanMax (right)
    float tune;      // semitones
    int cutoff;      // kCutoffMin .. kCutoffOff (filter off)
    float resonance; // kResonanceMin .. kResonanceMax
    int distortion;  // 0 (off) .. kDistortionMax
};

struct DrumKit {
    std::string fileName; // in the setups folder; sorted by name, the first is the kit a new instance gets
    std::array<KitSplit, 16> splits;
};

std::vector<DrumKit> DrumKits();

// Writes every kit with the engine's SaveSetupFile, each split playing the sample DrumSounds() names for it
// from `samplesFolder` (both folders end in '/'). An error text when a sample or a kit cannot be written.
std::optional<std::string> WriteDrumKits(const std::string& setupsFolder, const std::string& samplesFolder);

} // namespace content
