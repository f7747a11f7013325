// TQBitmap: whole-picture reads and writes through the graphics system, pixel access through the row table.
#include "bassline/ui/QBitmap.h"

#include <cstdlib>

TQBitmap::TQBitmap(int width, int height) {
    Resize(width, height);
}

void TQBitmap::Resize(int width, int height) {
    bitmap_.SetSize(width, height);
    Reload();
}

void TQBitmap::LoadFromBitmap(const TBitmapCanvas& picture) {
    bitmap_.Assign(picture);
    Reload();
}

void TQBitmap::LoadFromDC(HDC source, int x, int y, int width, int height) {
    bitmap_.CopyFrom(source, x, y, width, height);
    Reload();
}

// Rows are padded to 4 bytes. Width 5 gives 15 bytes, a fill of (4 - 15 % 4) % 4 = 1 and a stride
// of 16.
void TQBitmap::Reload() {
    width_ = bitmap_.Width();
    height_ = bitmap_.Height();
    rowFill_ = (4 - (3 * width_) % 4) % 4;
    stride_ = 3 * width_ + rowFill_;
    header_ = TopDownDibHeader(width_, height_, 24);
    // The buffer is zeroed, so an empty picture reads as black.
    pixels_.assign(static_cast<std::size_t>(height_ + 1) * static_cast<std::size_t>(stride_), 0);
    rows_.resize(static_cast<std::size_t>(height_) + 1);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        rows_[r] = r * static_cast<std::size_t>(stride_);
    // Unflushed pixels are dropped here, which is why SetWidth and SetHeight flush first.
    dirty_ = false;
    if (!bitmap_.Empty())
        GetDIBits(bitmap_.DC(), bitmap_.Bitmap(), 0, static_cast<UINT>(height_), pixels_.data(), &header_,
                  DIB_RGB_COLORS);
}

std::uint32_t TQBitmap::GetPixel(int x, int y) const {
    if (width_ <= 0 || height_ <= 0)
        return 0;
    if (x < 0 || x >= width_)
        x = std::abs(x % width_);
    if (y < 0 || y >= height_)
        y = std::abs(y % height_);
    const std::uint8_t* p = Row(y) + 3 * x;
    // The pixel value is packed as red << 16, green << 8, blue.
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

void TQBitmap::SetPixel(int x, int y, std::uint32_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t* p = Row(y) + 3 * x;
    // The low byte of the value is blue, the first byte in memory.
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    dirty_ = true;
}

void TQBitmap::Flush() {
    if (!dirty_)
        return;
    // The picture is brought to the buffer's size before the pixels are written into it.
    if (bitmap_.Width() != width_ || bitmap_.Height() != height_)
        bitmap_.SetSize(width_, height_);
    if (!bitmap_.Empty())
        SetDIBits(bitmap_.DC(), bitmap_.Bitmap(), 0, static_cast<UINT>(height_), pixels_.data(), &header_,
                  DIB_RGB_COLORS);
    dirty_ = false;
}

void TQBitmap::PaintTo(HDC target, int x, int y) const {
    // Draws the buffer rather than the picture, so pixels set but not yet flushed show as well.
    if (width_ > 0 && height_ > 0)
        SetDIBitsToDevice(target, x, y, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0, 0,
                          static_cast<UINT>(height_), pixels_.data(), &header_, DIB_RGB_COLORS);
}

void TQBitmap::SetWidth(int width) {
    Flush();
    Resize(width, height_);
}

void TQBitmap::SetHeight(int height) {
    Flush();
    Resize(width_, height);
}

const TBitmapCanvas& TQBitmap::GetBitmap() {
    Flush();
    return bitmap_;
}

void TQBitmap::Clear() {
    // The padding and the spare row are zeroed too. dirty_ is not set, so Flush writes nothing
    // until a SetPixel.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}
