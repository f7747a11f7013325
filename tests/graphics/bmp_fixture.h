// BMP files made by the tests: pictures of known pixels written with Windows or OS/2 headers, 1 to 32 bits,
// rows bottom-up or top-down, into bytes or a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace graphics_test {

struct Picture {
    int width = 0;
    int height = 0;
    int bits = 24;                     // 1, 4, 8, 16 (5-5-5), 24 or 32
    std::vector<RGBQUAD> palette;      // indexed pictures
    std::vector<std::uint32_t> values; // per pixel, top row first: palette index or 0x00RRGGBB

    COLORREF ColourAt(int x, int y) const {
        const std::uint32_t v = values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        if (bits <= 8) {
            const RGBQUAD& q = palette[v];
            return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        if (bits == 16) {
            auto expand = [](std::uint32_t c) { return BYTE((c << 3) | (c >> 2)); };
            return RGB(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
        }
        return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }
};

// A picture whose pixels differ from their neighbours, with a palette of 2^bits distinct colours.
Picture Pattern(int width, int height, int bits);

struct BmpOptions {
    bool topDown = false;
    bool os2 = false;          // 12-byte core header and 3-byte palette entries
    std::uint32_t clrUsed = 0; // written as biClrUsed (Windows headers)
};

std::vector<std::uint8_t> EncodeBmp(const Picture& picture, const BmpOptions& options = {});

// Little-endian patching of an encoded file.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace graphics_test
