// Writes the starting corpus of fuzz_bassline_state into a folder: snapshots of the snapshot tests' state, of
// a fresh state and of every built-in pattern, images holding values that are no numbers or infinite, and
// streams shorter and longer than a snapshot.   Usage: seeds_bassline_state FOLDER
#include <bit>
#include <limits>
#include <string>

#include "bassline/BuiltinPatterns.h"
#include "bassline/SnapshotCases.h"
#include "bassline/SynthSnapshot.h"
#include "fuzz_files.h"

namespace {

// The image, cut to length bytes or followed by more.
void WriteSeed(const std::filesystem::path& folder, const std::string& name, const TSynthSnapshot& image,
               std::size_t length = kSnapshotSize) {
    std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());
    bytes.resize(length, '\x5A');
    fuzz_files::WriteSeed(folder / (name + ".snapshot"), bytes);
}

TSynthSnapshot ImageOf(const TSynthState& state) {
    TSynthSnapshot image;
    PackState(state, image);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = fuzz_files::SeedFolder(argc, argv);
    if (!folder)
        return 2;
    WriteSeed(*folder, "distinct", ImageOf(DistinctState()));
    TSynthState fresh;
    ResetEngine(fresh);
    const TSynthSnapshot freshImage = ImageOf(fresh);
    WriteSeed(*folder, "fresh", freshImage);
    for (std::size_t i = 0; i < kBuiltinPatternCount; ++i) {
        TSynthState state = fresh;
        ApplyPatternText(state, kBuiltinPatterns[i]);
        WriteSeed(*folder, "builtin-" + std::to_string(i), ImageOf(state));
    }
    for (const DoubleField& f : kDoubleFields)
        for (const double odd :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300}) {
            TSynthSnapshot image = freshImage;
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(odd);
            for (int i = 0; i < 8; ++i)
                image[f.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
            WriteSeed(*folder, std::string(f.name) + "-" + std::to_string(bits), image);
        }
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kSnapshotSize - 1, kSnapshotSize + 64})
        WriteSeed(*folder, "length-" + std::to_string(length), freshImage, length);
    return 0;
}
