// TSynthStateBlock: the instance block a bassline instance lives in; the host holds its address in
// lpInstance.
#pragma once

#include "bassline/SynthEngine.h"
#include "bassline/SynthSnapshot.h"

// The size reported to the host in cbInstance; the host only stores it.
inline constexpr int kInstanceBlockSize = 2752;

struct TSynthStateBlock {
    TSynthState state;
    TSynthSnapshot snapshot; // the image last packed for saving or last read from the host's stream
};
static_assert(sizeof(TSynthStateBlock) <= kInstanceBlockSize);
