// Writes a starting corpus for fuzz_dib into the folder given: small BMP files of 1, 4, 8, 16, 24 and 32
// bits, bottom-up and top-down, with Windows and OS/2 headers.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes value low byte first into size bytes starting at at, dropping any bits above 8 * size;
// the vector must already hold those bytes, since it is not grown here.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

std::vector<std::uint8_t> Bmp(int width, int height, int bits, bool topDown, bool os2) {
    const std::size_t header = os2 ? 12 : 40, entry = os2 ? 3 : 4;
    // Only depths of 8 bits or fewer get a palette, with 2^bits entries: 2, 16 or 256.
    const std::size_t colours = bits <= 8 ? (std::size_t(1) << bits) : 0;
    // Each row is padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 =
    // 16 bytes for 15 bytes of pixels.
    const std::size_t stride = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
    // Pixels follow the 14-byte file header, the info header and the palette: an OS/2 8-bit file
    // starts them at 14 + 12 + 256 * 3 = 794.
    const std::size_t offset = 14 + header + colours * entry;
    std::vector<std::uint8_t> bytes(offset + stride * std::size_t(height), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 2, std::uint32_t(bytes.size()), 4);
    Put(bytes, 10, std::uint32_t(offset), 4);
    Put(bytes, 14, std::uint32_t(header), 4);
    // The 12-byte OS/2 header holds 16-bit sizes and no sign, so topDown has no effect on it.
    if (os2) {
        Put(bytes, 18, std::uint32_t(width), 2);
        Put(bytes, 20, std::uint32_t(height), 2);
        Put(bytes, 22, 1, 2);
        Put(bytes, 24, std::uint32_t(bits), 2);
    } else {
        Put(bytes, 18, std::uint32_t(width), 4);
        // A negative height marks a top-down image; the cast keeps its two's-complement bits.
        Put(bytes, 22, std::uint32_t(topDown ? -height : height), 4);
        Put(bytes, 26, 1, 2);
        Put(bytes, 28, std::uint32_t(bits), 2);
    }
    // Palette and pixel bytes get patterns cut to a byte, so no seed is all zeros.
    for (std::size_t i = 0; i < colours * entry; ++i)
        bytes[14 + header + i] = std::uint8_t(i * 7);
    for (std::size_t i = offset; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 13);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    int index = 0;
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
            for (bool os2 : {false, true}) {
                // OS/2 headers are paired only with bottom-up rows at 1, 4, 8 and 24 bits, giving
                // 12 Windows and 4 OS/2 seeds, seed_0 to seed_15.
                if (os2 && (topDown || bits > 24 || bits == 16))
                    continue;
                // Widths are 6, 6, 7, 6, 5 and 7 for the six depths, so most rows need padding.
                const std::vector<std::uint8_t> bytes = Bmp(5 + bits % 3, 3, bits, topDown, os2);
                // The folder is not created here and must already exist.
                std::ofstream out(folder + "/seed_" + std::to_string(index++) + ".bmp", std::ios::binary);
                out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            }
    return 0;
}
