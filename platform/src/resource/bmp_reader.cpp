// BMP decoding for resources and files: little-endian fields read at their documented offsets, every count
// and offset checked against the data before use.
#include "bmp_reader.h"

#include <cstring>
#include <limits>

namespace platform::resource {

namespace {

// Little-endian field reads with no bounds check of their own.
std::uint32_t U16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | (U16(p + 2) << 16);
}

constexpr std::size_t kNoOffset = std::numeric_limits<std::size_t>::max();

// rowsOffset == kNoOffset: the rows follow the colour table.
bool Decode(const std::uint8_t* data, std::size_t size, std::size_t rowsOffset, DecodedBitmap& bitmap) {
    // Twelve bytes is the smallest header, the core one.
    if (data == nullptr || size < 12)
        return false;
    const std::uint32_t headerSize = U32(data);
    // A normalised 40-byte header with room for 256 colours or three masks.
    std::vector<std::uint8_t> info(40 + 256 * 4, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        info[at] = std::uint8_t(v);
        info[at + 1] = std::uint8_t(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    std::size_t tableOffset = 0;
    std::uint32_t bits = 0, colours = 0, compression = 0;
    bool core = false;
    // The core header's 16-bit width, height, planes and bit count are rewritten into the 40-byte
    // layout; its colour entries are 3 bytes.
    if (headerSize == 12) {
        core = true;
        bits = U16(data + 10);
        put32(0, 40);
        put32(4, U16(data + 4));
        put32(8, U16(data + 6));
        put16(12, U16(data + 8));
        put16(14, bits);
        // Core headers carry no colour count: an 8-bit one has 256 entries, a 24-bit one none.
        colours = bits <= 8 ? (1u << bits) : 0;
        tableOffset = 12;
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (size < headerSize)
            return false;
        // Fields past the first 40 bytes of a longer header are dropped, and biSize is forced to
        // 40 so the parser sees one layout.
        std::memcpy(info.data(), data, 40);
        put32(0, 40);
        bits = U16(data + 14);
        compression = U32(data + 16);
        const std::uint32_t used = U32(data + 32);
        if (bits > 32)
            return false;
        // A colour count beyond what the bit depth can index, or beyond the 256 slots in info, is
        // refused.
        if (bits <= 8 && used > (1u << bits))
            return false;
        if (bits > 8 && used > 256)
            return false;
        // A count of 0 means the full table: a 4-bit image stating 0 gets 16 entries.
        colours = used != 0 ? used : (bits <= 8 ? (1u << bits) : 0);
        tableOffset = headerSize;
        if (compression == 3 /* BI_BITFIELDS */) {
            // Masks follow a 40-byte header and sit inside longer ones.
            constexpr std::size_t masksAt = 40;
            // The masks are read at header bytes 40 to 51, so the data must reach that far.
            if (size < masksAt + 12)
                return false;
            std::memcpy(info.data() + 40, data + masksAt, 12);
            // Only with a bare 40-byte header do the masks sit between header and table, moving
            // the table and the default rows 12 bytes on.
            if (headerSize == 40)
                tableOffset += 12;
            // Bitfield images hand on no palette.
            colours = 0;
        }
    } else {
        return false;
    }
    const std::size_t entry = core ? 3 : 4;
    // A 40-byte header with 256 colours needs 40 + 1024 bytes before any row.
    if (tableOffset + std::size_t(colours) * entry > size)
        return false;
    if (bits <= 8) {
        for (std::uint32_t i = 0; i < colours; ++i) {
            const std::uint8_t* q = data + tableOffset + std::size_t(i) * entry;
            std::uint8_t* out = info.data() + 40 + std::size_t(i) * 4;
            out[0] = q[0];
            out[1] = q[1];
            out[2] = q[2];
            // Entries are stored as 4-byte quads with the last byte cleared, whether the source
            // entries were 3 or 4 bytes.
            out[3] = 0;
        }
        put32(32, colours);
    } else {
        // Above 8 bits no palette is handed on, though a stated colour count still moves the
        // default row offset past its table.
        put32(32, 0);
    }
    const auto* header = reinterpret_cast<const BITMAPINFO*>(info.data());
    // The parser fills bitmap.format, whose imageBytes sets how many row bytes must follow.
    if (!gdi::ParseDibInfo(header, DIB_RGB_COLORS, bitmap.format))
        return false;
    if (rowsOffset == kNoOffset)
        rowsOffset = tableOffset + std::size_t(colours) * entry;
    // Compared by subtraction so that a large offset cannot wrap the sum.
    if (rowsOffset > size || size - rowsOffset < bitmap.format.imageBytes)
        return false;
    bitmap.rows.assign(data + rowsOffset, data + rowsOffset + bitmap.format.imageBytes);
    return true;
}

} // namespace

bool DecodePackedDib(const std::uint8_t* data, std::size_t size, DecodedBitmap& bitmap) {
    return Decode(data, size, kNoOffset, bitmap);
}

bool DecodeBmpFile(const std::uint8_t* data, std::size_t size, DecodedBitmap& bitmap) {
    if (data == nullptr || size < 14 || U16(data) != 0x4D42)
        return false;
    // bfOffBits counts from the start of the file while Decode starts after the 14-byte file
    // header, hence the shift by 14.
    const std::size_t offset = U32(data + 10);
    if (offset < 14 || offset > size)
        return false;
    if (!Decode(data + 14, size - 14, offset - 14, bitmap))
        return false;
    return true;
}

} // namespace platform::resource
