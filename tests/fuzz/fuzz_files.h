// Files of the fuzz targets and their seed writers: the folder a seed writer is given, and the scratch file
// through which a target hands its input to a reader of files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz_files {

// The folder a seed writer is called with (its one argument), made if need be; nothing, after a usage line,
// when it is called otherwise.
inline std::optional<std::filesystem::path> SeedFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return std::nullopt;
    }
    std::filesystem::create_directories(argv[1]);
    return std::filesystem::path(argv[1]);
}

inline void WriteSeed(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of this process for the target's input, in memory where the system has such a folder.
inline std::string ScratchPath(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (folder / ("tonalith-fuzz-" + std::to_string(getpid()) + "-" + name)).string();
}

// Replaces the file with the bytes; false when it cannot be written.
inline bool WriteScratch(const std::string& path, const std::uint8_t* bytes, std::size_t count) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes, 1, count, file) == count;
    return std::fclose(file) == 0 && written;
}

} // namespace fuzz_files
