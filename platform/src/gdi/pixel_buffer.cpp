// Pixel access and colour conversion for every pixel format the drawing layer keeps.
#include "pixel_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace platform::gdi {

namespace {

// __builtin_ctz is undefined for 0, so an empty mask gets shift 0.
int LowestBit(std::uint32_t mask) {
    if (mask == 0)
        return 0;
    return __builtin_ctz(mask);
}

int BitCount(std::uint32_t mask) {
    return __builtin_popcount(mask);
}

// Widens an n-bit channel value to 8 bits by repeating its top bits.
std::uint32_t Expand(std::uint32_t value, int bits) {
    // For example, 5-bit 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, so full scale
    // always maps to 255. Values of 8 bits or more keep their top 8.
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return value >> (bits - 8);
    std::uint32_t result = value << (8 - bits);
    for (int shift = bits; shift < 8; shift += bits)
        result |= result >> bits;
    return result & 0xFF;
}

} // namespace

// A zero size still allocates one byte, so bits is non-null on success. Sizes below kMappedBytes
// use calloc; larger ones use anonymous mmap, which the kernel zero-fills, with MAP_POPULATE
// faulting the pages in at once. On failure bits is null and bytes is 0.
PixelBuffer::ZeroedStorage::ZeroedStorage(std::size_t size) : bytes(size != 0 ? size : 1) {
    if (bytes < kMappedBytes) {
        bits = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    } else {
        void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        bits = mapped != MAP_FAILED ? static_cast<std::uint8_t*>(mapped) : nullptr;
    }
    if (bits == nullptr)
        bytes = 0;
}

// The source is left empty so its destructor frees nothing.
PixelBuffer::ZeroedStorage::ZeroedStorage(ZeroedStorage&& other) noexcept
    : bits(std::exchange(other.bits, nullptr)), bytes(std::exchange(other.bytes, 0)) {}

PixelBuffer::ZeroedStorage& PixelBuffer::ZeroedStorage::operator=(ZeroedStorage&& other) noexcept {
    if (this != &other) {
        Release();
        bits = std::exchange(other.bits, nullptr);
        bytes = std::exchange(other.bytes, 0);
    }
    return *this;
}

PixelBuffer::ZeroedStorage::~ZeroedStorage() {
    Release();
}

// free or munmap is chosen by the same kMappedBytes test as the constructor, so bytes must keep
// the value it had at allocation.
void PixelBuffer::ZeroedStorage::Release() {
    if (bits == nullptr)
        return;
    if (bytes < kMappedBytes)
        std::free(bits);
    else
        ::munmap(bits, bytes);
}

void PixelBuffer::Allocate(int width, int height, int bitsPerPixel, PixelLayout layout, int strideAlign,
                           bool bottomUp) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    bitsPerPixel_ = bitsPerPixel;
    layout_ = layout;
    bottomUp_ = bottomUp;
    stride_ = static_cast<int>(RowBytes(width_, bitsPerPixel, strideAlign));
    storage_ = ZeroedStorage(std::size_t(stride_) * std::size_t(height_));
    if (storage_.bits == nullptr) {
        // Too large to hold: an empty surface, which every drawing call clips away.
        width_ = height_ = stride_ = 0;
    }
    bits_ = storage_.bits;
    // Resets the one-entry colour cache of NearestPaletteIndex, since the layout and palette may
    // now differ.
    lastColour_ = CLR_INVALID;
}

void PixelBuffer::AttachExternal(std::uint8_t* bits, int width, int height, int bitsPerPixel,
                                 PixelLayout layout, int stride, bool bottomUp) {
    // Releases any owned storage. The external bits are not owned here, and they must outlive
    // every use of this buffer.
    storage_ = ZeroedStorage();
    bits_ = bits;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    layout_ = layout;
    stride_ = stride;
    bottomUp_ = bottomUp;
    lastColour_ = CLR_INVALID;
}

// Precomputes each channel's position and width; for example, a green mask of 0x07E0 gives shift 5
// and 6 bits.
void PixelBuffer::SetMasks(const ChannelMasks& masks) {
    masks_ = masks;
    const std::uint32_t m[3] = {masks.red, masks.green, masks.blue};
    for (int i = 0; i < 3; ++i) {
        maskShift_[i] = LowestBit(m[i]);
        maskBits_[i] = BitCount(m[i]);
    }
}

std::uint32_t PixelBuffer::NativeMask() const {
    // The unused top byte of 32-bit pixels stays 0, so equal colours always have equal values.
    if (layout_ == PixelLayout::Xrgb32)
        return 0x00FFFFFFu;
    if (layout_ == PixelLayout::Masked32)
        return masks_.red | masks_.green | masks_.blue;
    // Other layouts use every bit of the pixel, for example 0xFFFF for 16 bits.
    return bitsPerPixel_ >= 32 ? 0xFFFFFFFFu : ((1u << bitsPerPixel_) - 1u);
}

// Uses squared RGB distance over the entries the depth can address. Ties keep the lower index, an
// exact match stops the search, and an empty palette gives 0. With a black and white palette,
// RGB(200,200,200) is 120000 from black and 9075 from white, so index 1 wins.
int PixelBuffer::NearestPaletteIndex(COLORREF colour) const {
    if (colour == lastColour_)
        return lastIndex_;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int best = 0;
    long bestDistance = -1;
    const int count = std::min<int>(int(palette_.size()), 1 << bitsPerPixel_);
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = palette_[std::size_t(i)];
        const long dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    lastColour_ = colour;
    lastIndex_ = best;
    return best;
}

std::uint32_t PixelBuffer::ToNative(COLORREF colour) const {
    const std::uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    switch (layout_) {
    case PixelLayout::Indexed:
        return std::uint32_t(NearestPaletteIndex(colour & 0xFFFFFFu));
    case PixelLayout::Rgb555:
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelLayout::Rgb565:
        // Truncates each channel to 5-6-5; for example, RGB(255, 128, 0) gives (31 << 11) | (32 <<
        // 5) = 0xFC00.
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case PixelLayout::Rgb24:
    case PixelLayout::Xrgb32:
        return ColorToXrgb(colour & 0xFFFFFFu);
    case PixelLayout::Masked32: {
        const std::uint32_t c[3] = {r, g, b};
        std::uint32_t value = 0;
        for (int i = 0; i < 3; ++i) {
            const int bits = maskBits_[i];
            // Channels wider than 8 bits are shifted up, and narrower ones keep their top bits.
            // Each result is moved to its mask's position and clipped to that mask.
            const std::uint32_t v = bits >= 8 ? c[i] << (bits - 8) : c[i] >> (8 - bits);
            value |= (v << maskShift_[i]) & (i == 0 ? masks_.red : i == 1 ? masks_.green : masks_.blue);
        }
        return value;
    }
    }
    return 0;
}

COLORREF PixelBuffer::ToColor(std::uint32_t native) const {
    switch (layout_) {
    case PixelLayout::Indexed: {
        // An index past the end of the palette reads as black.
        if (native >= palette_.size())
            return 0;
        const RGBQUAD& q = palette_[native];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case PixelLayout::Rgb555:
        return RGB(BYTE(Expand((native >> 10) & 31, 5)), BYTE(Expand((native >> 5) & 31, 5)),
                   BYTE(Expand(native & 31, 5)));
    case PixelLayout::Rgb565:
        return RGB(BYTE(Expand((native >> 11) & 31, 5)), BYTE(Expand((native >> 5) & 63, 6)),
                   BYTE(Expand(native & 31, 5)));
    case PixelLayout::Rgb24:
    case PixelLayout::Xrgb32:
        return XrgbToColor(native & 0xFFFFFFu);
    case PixelLayout::Masked32: {
        const std::uint32_t r = Expand((native & masks_.red) >> maskShift_[0], maskBits_[0]);
        const std::uint32_t g = Expand((native & masks_.green) >> maskShift_[1], maskBits_[1]);
        const std::uint32_t b = Expand((native & masks_.blue) >> maskShift_[2], maskBits_[2]);
        return RGB(BYTE(r), BYTE(g), BYTE(b));
    }
    }
    return 0;
}

// x and y are not checked, so callers must keep them inside the buffer. 1-bit pixels are read most
// significant bit first, 4-bit pixels high nibble first, and 16- and 24-bit pixels little-endian.
// 32-bit pixels use memcpy, so rows need no alignment.
std::uint32_t PixelBuffer::GetNative(int x, int y) const {
    const std::uint8_t* row = Row(y);
    switch (bitsPerPixel_) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
    case 8:
        return row[x];
    case 16:
        return std::uint32_t(row[2 * x]) | (std::uint32_t(row[2 * x + 1]) << 8);
    case 24:
        return std::uint32_t(row[3 * x]) | (std::uint32_t(row[3 * x + 1]) << 8) |
               (std::uint32_t(row[3 * x + 2]) << 16);
    case 32: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
    return 0;
}

void PixelBuffer::SetNative(int x, int y, std::uint32_t value) {
    std::uint8_t* row = Row(y);
    switch (bitsPerPixel_) {
    case 1: {
        const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
        // The read-modify-write keeps the other pixels that share the byte.
        row[x >> 3] = std::uint8_t((row[x >> 3] & ~bit) | ((value & 1u) ? bit : 0));
        break;
    }
    case 4: {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? std::uint8_t((b & 0xF0) | (value & 15u))
                    : std::uint8_t((b & 0x0F) | ((value & 15u) << 4));
        break;
    }
    case 8:
        row[x] = std::uint8_t(value);
        break;
    case 16:
        row[2 * x] = std::uint8_t(value);
        row[2 * x + 1] = std::uint8_t(value >> 8);
        break;
    case 24:
        row[3 * x] = std::uint8_t(value);
        row[3 * x + 1] = std::uint8_t(value >> 8);
        row[3 * x + 2] = std::uint8_t(value >> 16);
        break;
    case 32:
        std::memcpy(row + 4 * x, &value, 4);
        break;
    }
}

// Fills from x0 up to but not including x1; an empty or reversed span does nothing.
void PixelBuffer::FillSpan(int y, int x0, int x1, std::uint32_t native) {
    if (x0 >= x1)
        return;
    if (bitsPerPixel_ == 32) {
        auto* row = reinterpret_cast<std::uint32_t*>(Row(y));
        // Rows of 32-bit buffers are 4-byte aligned: every stride is a multiple of 4 and storage is aligned.
        for (int x = x0; x < x1; ++x)
            row[x] = native;
        return;
    }
    for (int x = x0; x < x1; ++x)
        SetNative(x, y, native);
}

void PixelBuffer::Clear() {
    if (bits_ != nullptr)
        std::memset(bits_, 0, ByteSize());
}

} // namespace platform::gdi
