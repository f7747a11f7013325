// A memory DC over a 32-bit DIB section for tests to draw on and read back.
#pragma once

#include "platform/gdi.h"

namespace graphics_test {

// Owns a 32-bit DIB section selected into its own memory DC for its whole lifetime; copying is
// deleted because the destructor frees both.
class TestCanvas {
  public:
    TestCanvas(int width, int height, COLORREF background = RGB(0, 0, 0)) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so memory row y is drawing row y.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        // The DC's original bitmap is kept so the destructor can select it back before deleting
        // the section, since GDI refuses to delete a selected bitmap.
        old_ = SelectObject(dc_, bitmap_);
        Fill({0, 0, width, height}, background);
    }
    ~TestCanvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    void Fill(RECT rect, COLORREF colour) const {
        // One brush is created and freed on every call.
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }
    // How many pixels of the rectangle have the colour.
    int Count(RECT rect, COLORREF colour) const {
        int count = 0;
        // The rectangle is half-open: right and bottom are excluded, so {0, 0, 2, 2} examines four
        // pixels.
        for (LONG y = rect.top; y < rect.bottom; ++y)
            for (LONG x = rect.left; x < rect.right; ++x)
                count += At(x, y) == colour;
        return count;
    }

  private:
    int width_, height_;
    void* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

} // namespace graphics_test
