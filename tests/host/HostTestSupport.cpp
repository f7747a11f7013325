// The host tests' shared helpers.
#include "tests/host/HostTestSupport.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

// A missing or unreadable file reads as an empty vector, with no error reported.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Appends the low 'bytes' bytes, least significant first: 0x01020304 with 4 gives 04 03 02 01.
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back((unsigned char)(value >> (8 * i)));
}

// Copies exactly four characters and no terminator, so tag must hold at least four.
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)tag[i]);
}

namespace {
// A chunk is tag, length, data and a zero pad byte when the data is odd; the length excludes the
// pad, so a 3-byte name gives length 3 and a 12-byte chunk.
void PutChunk(std::vector<unsigned char>& out, const char* tag, const std::vector<unsigned char>& data) {
    PutTag(out, tag);
    PutLe(out, std::uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        out.push_back(0);
}
} // namespace

std::vector<unsigned char> StateFileBytes(const std::string& plugin,
                                          const std::vector<unsigned char>& state) {
    std::vector<unsigned char> body;
    PutTag(body, "TNHS");
    std::vector<unsigned char> name(plugin.begin(), plugin.end());
    name.push_back(0);
    PutChunk(body, "PLUG", name);
    PutChunk(body, "STAT", state);
    std::vector<unsigned char> file;
    PutTag(file, "RIFF");
    // The RIFF size counts everything after it: the four-byte form tag and both chunks with their
    // padding.
    PutLe(file, std::uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The state is 8 bytes, a tag followed by the seed least significant byte first, so different
// seeds give different states.
std::vector<unsigned char> TestPluginState(std::uint32_t seed) {
    std::vector<unsigned char> state;
    PutTag(state, "TSTP");
    PutLe(state, seed, 4);
    return state;
}

bool ReadPng(const std::filesystem::path& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Setting the format after the header is read makes libpng convert any PNG to 8-bit RGB
    // without alpha.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
        return false;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    // Row stride 0 gives packed rows of width * 3 bytes, so pixel i is bytes 3i to 3i + 2, stored
    // as 0xRRGGBB.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    return true;
}

void HostTest::SetUp() {
    std::random_device random;
    // A random number in the folder name keeps tests' folders apart; create_directories throws if
    // the folder cannot be made.
    folder_ = std::filesystem::temp_directory_path() / ("tonahost-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    log_ = folder_ / "calls.log";
}

void HostTest::TearDown() {
    std::error_code ignored;
    // Removal errors are ignored, so a leftover file cannot fail a passing test.
    std::filesystem::remove_all(folder_, ignored);
}

ProcessResult HostTest::Host(const std::vector<std::string>& arguments,
                             std::vector<std::pair<std::string, std::string>> environment) const {
    // The environment is taken by value, so appending the log and config variables leaves the
    // caller's list unchanged.
    environment.emplace_back("TONAHOST_TEST_LOG", log_.string());
    // The plug-ins' profiles go to the test's folder, not to the user's.
    environment.emplace_back("XDG_CONFIG_HOME", folder_.string());
    return RunProcess(TONAHOST_PATH, arguments, environment);
}

std::vector<std::string> HostTest::LogLines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The process must exit normally with exitCode, print nothing to stdout, and print one stderr line
// that starts with the prefix and ends at its only newline.
void ExpectOneLineError(const ProcessResult& result, int exitCode) {
    EXPECT_EQ(result.signal, 0) << result.errors;
    EXPECT_EQ(result.exitCode, exitCode) << result.errors;
    EXPECT_EQ(result.errors.rfind("tonahost: ", 0), 0u) << result.errors;
    // Stops the test before size() - 1 would wrap around on empty stderr.
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
    EXPECT_EQ(result.output, "");
}
