// The renderer with every step evaluated exactly as written (each pulse-width sine computed, no value
// flushed): the reference that RenderBlock's output is checked against sample for sample (tests and benchmark
// only).
#pragma once

#include "bassline/SynthEngine.h"

#include <cstdint>

void RenderBlockReference(TSynthState& state, std::int16_t* buffer, int count,
                          const SynthLiveParameters* live = nullptr);
