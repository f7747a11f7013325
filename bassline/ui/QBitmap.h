// TQBitmap: a 24-bit pixel copy of a picture for fast pixel access, written back to the picture on demand.
// Pixel values are red * 65536 + green * 256 + blue. Used on the editor's thread.
#pragma once

#include "bassline/ui/BitmapCanvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TQBitmap {
  public:
    TQBitmap() = default;
    // CreateSized: a black picture of that size with its pixels loaded.
    TQBitmap(int width, int height);
    virtual ~TQBitmap() = default;
    TQBitmap(const TQBitmap&) = delete;
    TQBitmap& operator=(const TQBitmap&) = delete;

    // Copies the picture and reads its pixels.
    void LoadFromBitmap(const TBitmapCanvas& picture);
    // Takes the area (x, y) of the picture's size from a DC and reads its pixels.
    void LoadFromDC(HDC source, int x, int y, int width, int height);

    // Outside coordinates wrap to the absolute remainder by the size: width reads 0, -1 reads 1.
    std::uint32_t GetPixel(int x, int y) const;
    // Outside coordinates are ignored.
    void SetPixel(int x, int y, std::uint32_t value);
    // Writes the pixels back into the picture when any was set.
    void Flush();
    // Draws the pixels at (x, y) of a DC.
    void PaintTo(HDC target, int x = 0, int y = 0) const;
    // A new size keeps nothing: the picture is resized and read again.
    void SetWidth(int width);
    void SetHeight(int height);
    // The picture, with every pixel set so far written into it.
    const TBitmapCanvas& GetBitmap();
    // All pixels black (the picture keeps its pixels until something is written back).
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    // The rows, top row first: blue, green, red per pixel, each row filled up to a multiple of 4 bytes.
    const std::uint8_t* Row(int y) const { return pixels_.data() + rows_[static_cast<std::size_t>(y)]; }
    std::uint8_t* Row(int y) { return pixels_.data() + rows_[static_cast<std::size_t>(y)]; }
    const BITMAPINFO& Header() const { return header_; }

  protected:
    // Reads the picture's pixels into the buffer.
    void Reload();
    void Resize(int width, int height);

  private:
    TBitmapCanvas bitmap_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::size_t> rows_; // start of every row and one past the last, for any height
    BITMAPINFO header_{};
    int width_ = 0;
    int height_ = 0;
    int rowFill_ = 0;
    int stride_ = 0;
    bool dirty_ = false;
};
