// Reading BMP data: files (14-byte file header) and packed DIBs (resources), every size and offset checked
// against the bytes that are really there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../gdi/dib.h"

namespace platform::resource {

struct DecodedBitmap {
    gdi::DibFormat format;
    std::vector<std::uint8_t> rows; // format.imageBytes bytes, in the header's row order
};

// A packed DIB: header (40 bytes and more, or a 12-byte core header), colour table or masks, then the rows.
bool DecodePackedDib(const std::uint8_t* data, std::size_t size, DecodedBitmap& bitmap);
// A BMP file: the rows start at bfOffBits.
bool DecodeBmpFile(const std::uint8_t* data, std::size_t size, DecodedBitmap& bitmap);

} // namespace platform::resource
