// The 16 drum sounds of the kits, synthesised here: one per split, in the order of their MIDI keys 36 to 51.
#pragma once

#include <string>
#include <vector>

#include "content/Synthesis.h"

namespace content {

struct DrumSound {
    std::string fileName; // e.g. "Kick.wav"
    Signal (*make)();
};

// Split i plays key 36 + i: kick, rim, snare, clap, shaker, low tom, closed hat, clave, tambourine, mid tom,
// open hat, conga, high tom, crash, cowbell, ride.
std::vector<DrumSound> DrumSounds();

} // namespace content
