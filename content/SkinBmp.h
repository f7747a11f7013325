// Pictures as Windows bitmaps: BMP files and the packed DIBs (header, colours, bottom-up rows) that bitmap
// and cursor resources hold. Every field is written little-endian at its documented offset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/SkinImage.h"

namespace content {

inline constexpr std::size_t kBmpFileHeaderBytes = 14;
inline constexpr std::size_t kBmpInfoHeaderBytes = 40;

// A 24-bit bottom-up BMP file.
std::vector<std::uint8_t> EncodeBmpFile(const SkinImage& image);
// A 24-bit packed DIB.
std::vector<std::uint8_t> EncodePackedDib24(const SkinImage& image);
// A 4-bit packed DIB over the palette (at most 16 colours, padded to 16 entries); nothing when a pixel's
// colour is not in the palette.
std::optional<std::vector<std::uint8_t>> EncodePackedDib4(const SkinImage& image,
                                                          const std::vector<Rgb>& palette);
// A 32-bit packed DIB whose fourth byte is the alpha of each pixel (0 transparent, 255 opaque).
std::vector<std::uint8_t> EncodePackedDib32(const SkinImage& image, const std::vector<std::uint8_t>& alpha);

} // namespace content
