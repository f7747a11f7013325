// Writes a 16-bit PCM WAVE file block by block: a 44-byte header (RIFF 'WAVE', 'fmt ' of 16 bytes, 'data'),
// little-endian samples (written as they are on a little-endian machine, byte by byte elsewhere), and the
// RIFF and data sizes patched in when the file is finished. Host thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kWaveHeaderBytes = 44;
// The largest data chunk whose sizes still fit the header's 32-bit fields.
inline constexpr std::uint64_t kMaxWaveDataBytes = 0xFFFFFFFFull - (kWaveHeaderBytes - 8);

class WaveFileWriter {
  public:
    WaveFileWriter() = default;
    ~WaveFileWriter(); // an unfinished file is removed
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    std::optional<std::string> Open(const std::string& path, int channels, std::uint32_t sampleRate);
    // Interleaved samples, whole frames.
    std::optional<std::string> Write(std::span<const std::int16_t> samples);
    std::optional<std::string> Finish();

  private:
    std::optional<std::string> Failure();

    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 1;
    std::uint32_t sampleRate_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::vector<unsigned char> bytes_; // encoding buffer of a big-endian machine, reused
    std::vector<char> stream_;         // the file's buffer: stdio would only take a page
};

// The header of a file with this format and data size.
std::vector<unsigned char> EncodeWaveHeader(int channels, std::uint32_t sampleRate, std::uint32_t dataBytes);
