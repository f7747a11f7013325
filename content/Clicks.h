// The metronome's two clicks, which the drum machine carries as its WAVE resources 1010 (accent, the first
// beat of a bar) and 700 (the other beats), and the C++ source make-content writes them into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

std::vector<std::uint8_t> AccentClickWave();
std::vector<std::uint8_t> BeatClickWave();

// The text of ClickResources.cpp: both WAVE files as byte tables and their resource entries (see
// content/ClickResources.h).
std::string ClickResourceSource();

} // namespace content
