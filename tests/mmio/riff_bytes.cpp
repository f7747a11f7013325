// Test helpers: hand-assembled byte images, a reader-style RIFF walk and temporary folders.
#include "riff_bytes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>

namespace mmio_test {

// Takes exactly the first four characters of the id.
ByteImage& ByteImage::Id(std::string_view fourChars) {
    bytes_.insert(bytes_.end(), fourChars.begin(), fourChars.begin() + 4);
    return *this;
}

// Little-endian, low byte first: 36 becomes 24 00 00 00.
ByteImage& ByteImage::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(BYTE(value >> (8 * i)));
    return *this;
}

ByteImage& ByteImage::Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Only the characters are appended, with no terminator, so "TE" adds two bytes.
ByteImage& ByteImage::Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

namespace {

// Reads `size` bytes in pieces of at most 64; 100 bytes become a read of 64 and then one of 36.
// Any short piece ends the walk with kShortRead, and a size of 0 reads nothing.
int ReadData(HMMIO stream, DWORD size) {
    std::array<BYTE, 64> piece{};
    for (DWORD left = size; left > 0;) {
        const LONG want = LONG(std::min<DWORD>(left, piece.size()));
        if (mmioRead(stream, piece.data(), want) != want)
            return kShortRead;
        left -= DWORD(want);
    }
    return kWalkComplete;
}

// Descends into each child inside `parent` in turn. LIST chunks are walked recursively, and
// everything else has its data read. The first nonzero result from a descend, a read or an ascend
// is returned.
int WalkChildren(HMMIO stream, const MMCKINFO& parent, int depth) {
    for (;;) {
        MMCKINFO child{};
        const MMRESULT found = mmioDescend(stream, &child, &parent, 0);
        if (found == MMIOERR_CHUNKNOTFOUND)
            return kWalkComplete;
        if (found != MMSYSERR_NOERROR)
            return int(found);
        // Below 8 levels of lists, a LIST is read as plain data instead of recursing further.
        const bool isList = child.ckid == FOURCC_LIST && depth < 8;
        if (const int result =
                isList ? WalkChildren(stream, child, depth + 1) : ReadData(stream, child.cksize))
            return result;
        // The ascend moves past the child and its pad byte, ready for the next descend within the
        // parent.
        if (const MMRESULT left = mmioAscend(stream, &child, 0))
            return int(left);
    }
}

} // namespace

// Descends with no parent into whatever chunk the stream is at, walks its children, and ascends
// out of it. The first nonzero code met along the way is the result.
int WalkForm(HMMIO stream) {
    MMCKINFO form{};
    if (const MMRESULT found = mmioDescend(stream, &form, nullptr, 0))
        return int(found);
    if (const int result = WalkChildren(stream, form, 0))
        return result;
    return int(mmioAscend(stream, &form, 0));
}

TempFolder::TempFolder() {
    std::random_device seed;
    // A random number in the name keeps separate folders apart.
    path_ = std::filesystem::temp_directory_path() / ("test_mmio_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // Removal errors are swallowed, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes ReadFile(const std::filesystem::path& path) {
    // Reads the whole file as binary; a file that cannot be opened yields an empty image.
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace mmio_test
