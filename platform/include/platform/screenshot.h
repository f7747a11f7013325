// Pictures of what was drawn: the pixels of a DC, bitmap, window or DirectDraw surface as plain RGB values,
// and PNG files of them (libpng; the same pixels always give the same file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, row by row from the top

    std::uint32_t At(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    COLORREF ColorAt(int x, int y) const {
        const std::uint32_t v = At(x, y);
        return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }
};

// The whole drawing target of a DC (a memory DC's selected bitmap, a window's pixels, a surface).
bool CaptureDC(HDC dc, Image& image);
bool CaptureBitmap(HBITMAP bitmap, Image& image);
// A top-level window's pixels (the whole window, or only its client area).
bool CaptureWindow(HWND window, Image& image, bool clientOnly);
// Writes an 8-bit RGB PNG; FALSE when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

} // namespace platform
