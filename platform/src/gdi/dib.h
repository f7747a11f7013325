// Reading BITMAPINFO headers: what a DIB's rows look like, checked against what the header announces.
#pragma once

#include <cstddef>
#include <vector>

#include "pixel_buffer.h"

namespace platform::gdi {

struct DibFormat {
    int width = 0;
    int height = 0; // rows, always positive
    bool bottomUp = true;
    int bitsPerPixel = 0;
    PixelLayout layout = PixelLayout::Xrgb32;
    ChannelMasks masks;
    std::vector<RGBQUAD> palette;
    int stride = 0;
    std::size_t imageBytes = 0;
    DWORD compression = BI_RGB;
};

// Rejects headers that are not 40 bytes or more, sizes out of range (width and height 1 to 65535), bit counts
// other than 1/4/8/16/24/32, compression other than BI_RGB (or BI_BITFIELDS for 16 and 32 bits), colour
// counts above 2^bits and DIB_PAL_COLORS.
bool ParseDibInfo(const BITMAPINFO* info, UINT usage, DibFormat& format);

// A read-only view of DIB rows in a pixel buffer (the buffer does not own them).
void ViewDib(const DibFormat& format, const void* bits, PixelBuffer& view);

// Pixel buffer layout for a DIB format, owning zeroed rows.
void AllocateDib(const DibFormat& format, PixelBuffer& pixels);

} // namespace platform::gdi
