// Writing BMP files and packed DIBs byte by byte.
#include "content/SkinBmp.h"

#include <algorithm>

#include "content/LittleEndian.h"

namespace content {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    PutLittleEndian(out, at, value, 2);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    PutLittleEndian(out, at, value, 4);
}

std::size_t Stride(int width, int bitsPerPixel) {
    // Each row is padded to a multiple of 4 bytes, e.g. 53 pixels at 4 bits: (212 + 31) / 32 × 4 =
    // 28 bytes, and 14 pixels at 24 bits: 44 bytes, 42 of them used.
    return (std::size_t(width) * std::size_t(bitsPerPixel) + 31) / 32 * 4;
}

// Header and colour table; the rows follow at the returned offset, zero-filled.
std::vector<std::uint8_t> DibHeader(const SkinImage& image, int bitsPerPixel, std::size_t colours,
                                    std::size_t& rowsAt) {
    // The colour table holds 4 bytes per entry after the 40-byte header, so a 16-colour DIB has
    // its rows at 104; the zero fill leaves the row padding, the reserved bytes and unused palette
    // entries at zero.
    rowsAt = kBmpInfoHeaderBytes + colours * 4;
    const std::size_t imageBytes = Stride(image.Width(), bitsPerPixel) * std::size_t(image.Height());
    std::vector<std::uint8_t> out(rowsAt + imageBytes, 0);
    Put32(out, 0, kBmpInfoHeaderBytes);
    Put32(out, 4, std::uint32_t(image.Width()));
    Put32(out, 8, std::uint32_t(image.Height())); // positive: bottom-up
    Put16(out, 12, 1);
    Put16(out, 14, std::uint32_t(bitsPerPixel));
    Put32(out, 16, 0); // BI_RGB
    Put32(out, 20, std::uint32_t(imageBytes));
    Put32(out, 24, 2835); // 72 dots per inch
    Put32(out, 28, 2835);
    Put32(out, 32, std::uint32_t(colours));
    return out;
}

// Offset of the first byte of picture row y (row 0 at the top) in a bottom-up DIB.
std::size_t RowAt(const SkinImage& image, int bitsPerPixel, std::size_t rowsAt, int y) {
    // Rows are stored bottom first, so with height 12, picture row 0 goes to stored row 11.
    return rowsAt + std::size_t(image.Height() - 1 - y) * Stride(image.Width(), bitsPerPixel);
}

// Blue, green, red per pixel, and with 32 bits the alpha (opaque where none is given).
std::vector<std::uint8_t> EncodeDirect(const SkinImage& image, int bitsPerPixel,
                                       const std::vector<std::uint8_t>& alpha) {
    std::size_t rowsAt = 0;
    std::vector<std::uint8_t> out = DibHeader(image, bitsPerPixel, 0, rowsAt);
    // This is 3 bytes at 24 bits and 4 at 32; the alpha vector is read top-down, row by row, and
    // any pixel beyond its end gets 255.
    const std::size_t bytes = std::size_t(bitsPerPixel) / 8;
    for (int y = 0; y < image.Height(); ++y) {
        std::size_t at = RowAt(image, bitsPerPixel, rowsAt, y);
        for (int x = 0; x < image.Width(); ++x, at += bytes) {
            const Rgb c = image.At(x, y);
            out[at] = c.b;
            out[at + 1] = c.g;
            out[at + 2] = c.r;
            if (bytes == 4) {
                const std::size_t i = std::size_t(y) * std::size_t(image.Width()) + std::size_t(x);
                out[at + 3] = i < alpha.size() ? alpha[i] : 255;
            }
        }
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePackedDib24(const SkinImage& image) {
    return EncodeDirect(image, 24, {});
}

std::vector<std::uint8_t> EncodeBmpFile(const SkinImage& image) {
    const std::vector<std::uint8_t> dib = EncodePackedDib24(image);
    // A 14-byte file header goes in front of the packed DIB; the reserved bytes 6 to 9 stay zero.
    std::vector<std::uint8_t> out(kBmpFileHeaderBytes + dib.size(), 0);
    std::copy(dib.begin(), dib.end(), out.begin() + std::ptrdiff_t(kBmpFileHeaderBytes));
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, std::uint32_t(kBmpFileHeaderBytes + dib.size()));
    // The pixel offset 54 is only right because a 24-bit DIB has no colour table.
    Put32(out, 10, std::uint32_t(kBmpFileHeaderBytes + kBmpInfoHeaderBytes));
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodePackedDib4(const SkinImage& image,
                                                          const std::vector<Rgb>& palette) {
    // Fewer than 16 colours still take 16 table entries, and the unused ones stay zero.
    if (palette.empty() || palette.size() > 16)
        return std::nullopt;
    std::size_t rowsAt = 0;
    std::vector<std::uint8_t> out = DibHeader(image, 4, 16, rowsAt);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        out[kBmpInfoHeaderBytes + i * 4] = palette[i].b;
        out[kBmpInfoHeaderBytes + i * 4 + 1] = palette[i].g;
        out[kBmpInfoHeaderBytes + i * 4 + 2] = palette[i].r;
    }
    for (int y = 0; y < image.Height(); ++y) {
        const std::size_t row = RowAt(image, 4, rowsAt, y);
        for (int x = 0; x < image.Width(); ++x) {
            const auto found = std::find(palette.begin(), palette.end(), image.At(x, y));
            // On a colour missing from the palette, the partly filled buffer is discarded; with
            // duplicate colours, the first one's index is used.
            if (found == palette.end())
                return std::nullopt;
            const auto index = std::uint8_t(found - palette.begin());
            // Even x fills the high nibble and odd x the low one, OR-ed into zeroed bytes, e.g.
            // indexes 2 then 1 give 0x21.
            out[row + std::size_t(x) / 2] |= (x % 2 == 0) ? std::uint8_t(index << 4) : index;
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodePackedDib32(const SkinImage& image, const std::vector<std::uint8_t>& alpha) {
    return EncodeDirect(image, 32, alpha);
}

} // namespace content
