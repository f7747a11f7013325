// The signal, editor size and colours of the host tests' plug-in, shared by the plug-in and the tests that
// check what the host made of them.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

// Sample `frame` of `channel` for an instance whose state is `seed`.
constexpr std::int16_t TestSample(std::uint32_t seed, std::int64_t frame, int channel) {
    return std::int16_t(((frame * 37 + channel * 1000 + std::int64_t(seed) * 7) % 40000) - 20000);
}

inline constexpr int kEditorWidth = 120;
inline constexpr int kEditorHeight = 80;
inline constexpr COLORREF kEditorColour = RGB(10, 200, 30);
inline constexpr COLORREF kPreviewColour = RGB(50, 100, 150);
