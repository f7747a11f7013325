// BMP encoding for the tests' fixtures.
#include "bmp_fixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace graphics_test {

// Fills values row by row, with y outer. At 8 bits or fewer the values are palette indices below
// 2^bits, for example (6 + 5 + 2) % 16 = 13 at x 2, y 1 and 4 bits. At 16 bits they are three
// 5-bit fields at bits 10, 5 and 0. At other depths they are three bytes at bits 16, 8 and 0.
Picture Pattern(int width, int height, int bits) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bits = bits;
    if (bits <= 8) {
        const int count = 1 << bits;
        for (int i = 0; i < count; ++i)
            picture.palette.push_back({BYTE(i * 37 % 256), BYTE(255 - i * 11 % 256), BYTE(i * 5 % 256), 0});
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v;
            if (bits <= 8)
                v = std::uint32_t((x * 3 + y * 5 + x * y) % (1 << bits));
            else if (bits == 16)
                v = std::uint32_t(((x * 7) % 32) << 10 | ((y * 3) % 32) << 5 | ((x + y) % 32));
            else
                v = std::uint32_t((x * 29 % 256) << 16 | (y * 53 % 256) << 8 | ((x * y + 7) % 256));
            picture.values.push_back(v);
        }
    return picture;
}

// Little-endian writes into bytes that must already exist; Put32 is two Put16 calls, the low half
// first.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

std::vector<std::uint8_t> EncodeBmp(const Picture& picture, const BmpOptions& options) {
    const std::size_t headerSize = options.os2 ? 12 : 40;
    const std::size_t entry = options.os2 ? 3 : 4;
    // The palette count is taken from the picture's palette, not from 2^bits, so a shorter palette
    // writes fewer entries.
    const std::size_t colours = picture.bits <= 8 ? picture.palette.size() : 0;
    const std::size_t stride = (std::size_t(picture.width) * std::size_t(picture.bits) + 31) / 32 * 4;
    const std::size_t offset = 14 + headerSize + colours * entry;
    std::vector<std::uint8_t> bytes(offset + stride * std::size_t(picture.height), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, std::uint32_t(bytes.size()));
    Put32(bytes, 10, std::uint32_t(offset));
    Put32(bytes, 14, std::uint32_t(headerSize));
    if (options.os2) {
        Put16(bytes, 18, std::uint32_t(picture.width));
        Put16(bytes, 20, std::uint32_t(picture.height));
        Put16(bytes, 22, 1);
        Put16(bytes, 24, std::uint32_t(picture.bits));
    } else {
        Put32(bytes, 18, std::uint32_t(picture.width));
        Put32(bytes, 22, std::uint32_t(options.topDown ? -picture.height : picture.height));
        Put16(bytes, 26, 1);
        Put16(bytes, 28, std::uint32_t(picture.bits));
        // Only the Windows header also carries the pixel data size and the clrUsed value chosen by
        // the caller.
        Put32(bytes, 34, std::uint32_t(stride * std::size_t(picture.height)));
        Put32(bytes, 46, options.clrUsed);
    }
    // Entries are stored blue, green, red; in 4-byte entries the fourth byte stays zero.
    for (std::size_t i = 0; i < colours; ++i) {
        const std::size_t at = 14 + headerSize + i * entry;
        bytes[at] = picture.palette[i].rgbBlue;
        bytes[at + 1] = picture.palette[i].rgbGreen;
        bytes[at + 2] = picture.palette[i].rgbRed;
    }
    for (int y = 0; y < picture.height; ++y) {
        // Bottom-up files store the last row first: with height 3, y 0 goes to stored row 2.
        const int stored = options.topDown ? y : picture.height - 1 - y;
        std::uint8_t* row = bytes.data() + offset + std::size_t(stored) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t v =
                picture.values[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
            switch (picture.bits) {
            case 1:
                // The leftmost pixel takes the highest bit, so x 9 sets bit 6 of row[1].
                row[x / 8] |= std::uint8_t((v & 1) << (7 - x % 8));
                break;
            case 4:
                // An even x fills the high nibble and an odd x fills the low one.
                row[x / 2] |= std::uint8_t((v & 15) << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = std::uint8_t(v);
                break;
            case 16:
                row[2 * x] = std::uint8_t(v);
                row[2 * x + 1] = std::uint8_t(v >> 8);
                break;
            case 24:
                row[3 * x] = std::uint8_t(v);
                row[3 * x + 1] = std::uint8_t(v >> 8);
                row[3 * x + 2] = std::uint8_t(v >> 16);
                break;
            // The fourth byte of each 32-bit pixel stays zero, and depths not listed leave their
            // rows all zero.
            case 32:
                row[4 * x] = std::uint8_t(v);
                row[4 * x + 1] = std::uint8_t(v >> 8);
                row[4 * x + 2] = std::uint8_t(v >> 16);
                break;
            }
        }
    }
    return bytes;
}

// The process id together with the counter keeps folders apart, across processes and across
// objects in one process.
TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("graphics_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Returns the file's full path, for passing to the reader under test.
std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file.string();
}

} // namespace graphics_test
