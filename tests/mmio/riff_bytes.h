// Test helpers: byte images assembled by hand (ids, little-endian words) and RIFF walks over an HMMIO.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mmio.h"

namespace mmio_test {

using Bytes = std::vector<BYTE>;

// Appends fields to a byte image in file order.
class ByteImage {
  public:
    ByteImage& Id(std::string_view fourChars);
    ByteImage& U32(std::uint32_t value);
    ByteImage& Raw(const Bytes& bytes);
    ByteImage& Text(std::string_view text);
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

constexpr FOURCC Fcc(const char (&id)[5]) {
    return mmioFOURCC(id[0], id[1], id[2], id[3]);
}

// What a walk met first that stopped it: an mmio code, a short read, or nothing (kWalkComplete).
inline constexpr int kWalkComplete = 0;
inline constexpr int kShortRead = -2;

// Descends into the chunk at the stream's position and walks everything below it the way the readers do:
// children by plain descend within their parent, data read whole in small pieces, ascend after each. A child
// search ending with MMIOERR_CHUNKNOTFOUND is the normal end of a parent.
int WalkForm(HMMIO stream);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

Bytes ReadFile(const std::filesystem::path& path);

} // namespace mmio_test
