// A rectangle of pixels in one of the formats bitmaps, DIB sections, windows and DirectDraw surfaces use.
// Internal to libplatform; used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

enum class PixelLayout {
    Indexed, // 1, 4 or 8 bits per pixel through a colour table
    Rgb555,  // 16 bits: x1 r5 g5 b5 (a BI_RGB 16-bit DIB)
    Rgb565,  // 16 bits: r5 g6 b5 (the 16-bit display format)
    Rgb24,   // blue, green, red bytes
    Xrgb32,  // 0x00RRGGBB as a little-endian word
    Masked32 // 32 bits with arbitrary channel masks (BI_BITFIELDS)
};

struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

class PixelBuffer {
  public:
    // Zeroed rows; strideAlign is 2 for device bitmaps and 4 for DIBs.
    void Allocate(int width, int height, int bitsPerPixel, PixelLayout layout, int strideAlign,
                  bool bottomUp);
    // The pixels live elsewhere (nobody frees them here).
    void AttachExternal(std::uint8_t* bits, int width, int height, int bitsPerPixel, PixelLayout layout,
                        int stride, bool bottomUp);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int Stride() const { return stride_; }
    bool BottomUp() const { return bottomUp_; }
    PixelLayout Layout() const { return layout_; }
    bool IsMonochrome() const { return layout_ == PixelLayout::Indexed && bitsPerPixel_ == 1; }
    std::uint8_t* Bits() { return bits_; }
    const std::uint8_t* Bits() const { return bits_; }
    std::size_t ByteSize() const { return std::size_t(stride_) * std::size_t(height_); }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    std::vector<RGBQUAD>& Palette() { return palette_; }
    const std::vector<RGBQUAD>& Palette() const { return palette_; }
    void SetMasks(const ChannelMasks& masks);
    const ChannelMasks& Masks() const { return masks_; }

    // Row y counted from the top, whatever the storage order.
    std::uint8_t* Row(int y) { return bits_ + std::size_t(StorageRow(y)) * std::size_t(stride_); }
    const std::uint8_t* Row(int y) const { return bits_ + std::size_t(StorageRow(y)) * std::size_t(stride_); }

    // The stored value for a colour (the nearest palette entry for indexed formats) and back.
    std::uint32_t ToNative(COLORREF colour) const;
    COLORREF ToColor(std::uint32_t native) const;
    std::uint32_t GetNative(int x, int y) const;
    void SetNative(int x, int y, std::uint32_t value);
    COLORREF Get(int x, int y) const { return ToColor(GetNative(x, y)); }
    void Set(int x, int y, COLORREF colour) { SetNative(x, y, ToNative(colour)); }
    // Fills [x0, x1) of row y; the caller clips.
    void FillSpan(int y, int x0, int x1, std::uint32_t native);
    void Clear();
    // Value mask of one pixel (all bits a pixel holds).
    std::uint32_t NativeMask() const;

  private:
    int StorageRow(int y) const { return bottomUp_ ? height_ - 1 - y : y; }
    int NearestPaletteIndex(COLORREF colour) const;

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int stride_ = 0;
    bool bottomUp_ = false;
    PixelLayout layout_ = PixelLayout::Xrgb32;
    // A large surface is mapped with its zeroed pages in place in one call, rather than a page fault at a time.
    struct ZeroedStorage {
        ZeroedStorage() = default;
        explicit ZeroedStorage(std::size_t bytes);
        ZeroedStorage(ZeroedStorage&& other) noexcept;
        ZeroedStorage& operator=(ZeroedStorage&& other) noexcept;
        ~ZeroedStorage();
        void Release();
        static constexpr std::size_t kMappedBytes = 256 * 1024; // smaller ones come from the heap
        std::uint8_t* bits = nullptr;
        std::size_t bytes = 0;
    };
    ZeroedStorage storage_;
    std::uint8_t* bits_ = nullptr;
    std::vector<RGBQUAD> palette_;
    ChannelMasks masks_;
    int maskShift_[3] = {0, 0, 0};
    int maskBits_[3] = {0, 0, 0};
    mutable COLORREF lastColour_ = CLR_INVALID;
    mutable int lastIndex_ = 0;
};

// 0x00BBGGRR <-> 0x00RRGGBB.
constexpr std::uint32_t ColorToXrgb(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF XrgbToColor(std::uint32_t v) {
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// Bytes per row for a width and bit count, aligned to 'align' bytes.
constexpr std::int64_t RowBytes(std::int64_t width, int bitsPerPixel, int align) {
    const std::int64_t bits = width * bitsPerPixel;
    const std::int64_t alignBits = std::int64_t(align) * 8;
    return (bits + alignBits - 1) / alignBits * align;
}

} // namespace platform::gdi
