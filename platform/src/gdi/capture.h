// Turning any pixel buffer into a plain RGB picture (screenshots, tests).
#pragma once

#include "pixel_buffer.h"
#include "platform/screenshot.h"

namespace platform::gdi {

void CaptureBuffer(const PixelBuffer& pixels, const RECT& area, Image& image);

} // namespace platform::gdi
