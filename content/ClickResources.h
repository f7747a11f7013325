// The metronome clicks the drum machine compiles in: two entries for its resource table, type "WAVE", names
// 1010 (accent click) and 700 (beat click), each a whole 16-bit PCM mono WAVE file. The data comes from the
// source that make-content generates (target tamboro_click_resources).
#pragma once

#include <cstddef>

#include "platform/resource.h"

namespace content {

inline constexpr unsigned kAccentClickResource = 1010;
inline constexpr unsigned kBeatClickResource = 700;
inline constexpr std::size_t kClickResourceCount = 2;

extern const platform::ResourceEntry kClickResources[kClickResourceCount];

} // namespace content
