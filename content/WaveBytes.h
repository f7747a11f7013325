// 16-bit PCM mono WAVE files at 44100 Hz as bytes, written through the platform's RIFF writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples);
// An error text when the file cannot be written.
std::optional<std::string> WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace content
