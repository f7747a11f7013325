// The renderer with every step evaluated exactly as written (each pulse-width sine computed, no value
// flushed): the reference that RenderBlock's output is checked against sample for sample (tests and benchmark
// only). beforeSample, when given, is called with each sample's index before it renders, so that a test can
// change the live parameters in the middle of a block.
#pragma once

#include "bassline/SynthEngine.h"

#include <cstdint>
#include <functional>

void RenderBlockReference(TSynthState& state, std::int16_t* buffer, int count,
                          const SynthLiveParameters* live = nullptr,
                          const std::function<void(int)>& beforeSample = {});
