// The skin's lettering: a 5 x 7 pixel font of capitals, digits and a few signs, drawn at whole-number scales.
#pragma once

#include <string_view>

#include "content/SkinImage.h"

namespace content {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Width in pixels of the text at the scale (one pixel column between letters, none after the last).
int TextWidth(std::string_view text, int scale = 1);
// Draws the text with its top-left corner at (x, y); characters without a glyph leave a gap.
void DrawText(SkinImage& image, int x, int y, std::string_view text, Rgb colour, int scale = 1);
// The text centred in the box.
void DrawTextCentred(SkinImage& image, const Box& box, std::string_view text, Rgb colour, int scale = 1);

} // namespace content
