// A bitmap with its own drawing surface: a 32-bit top-down DIB section selected into a memory DC, the
// picture-and-canvas pair every piece of the bassline editor draws on. Used on the editor's thread.
#pragma once

#include "platform/gdi.h"

#include <utility>

// The header of a top-down, uncompressed DIB of that size and depth.
BITMAPINFO TopDownDibHeader(int width, int height, int bitsPerPixel);

class TBitmapCanvas {
  public:
    TBitmapCanvas() = default;
    TBitmapCanvas(int width, int height) { SetSize(width, height); }
    ~TBitmapCanvas() { Release(); }
    TBitmapCanvas(const TBitmapCanvas&) = delete;
    TBitmapCanvas& operator=(const TBitmapCanvas&) = delete;
    TBitmapCanvas(TBitmapCanvas&& other) noexcept { *this = std::move(other); }
    TBitmapCanvas& operator=(TBitmapCanvas&& other) noexcept {
        if (this != &other) {
            Release();
            std::swap(dc_, other.dc_);
            std::swap(bitmap_, other.bitmap_);
            std::swap(previous_, other.previous_);
            std::swap(width_, other.width_);
            std::swap(height_, other.height_);
        }
        return *this;
    }

    // A new, black picture of that size (nothing for a size below 1).
    void SetSize(int width, int height);
    // Takes over another picture: same size, same pixels.
    void Assign(const TBitmapCanvas& source);
    // The area (x, y, width, height) of a DC, at this picture's size.
    void CopyFrom(HDC source, int x, int y, int width, int height);
    // Draws the whole picture onto a DC at (x, y).
    void DrawTo(HDC target, int x, int y) const;
    void Fill(COLORREF colour);

    HDC DC() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return dc_ == nullptr; }

  private:
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
