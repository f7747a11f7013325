// What the host tests share: a temporary folder per test, runs of tonahost with the test plug-in, the bytes
// of state files and WAVE files as the tests expect them, and PNG pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/ProcessRunner.h"

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes);
void PutTag(std::vector<unsigned char>& out, const char* tag);

// A state file as tonahost writes it: RIFF 'TNHS' { 'PLUG' name + NUL (padded), 'STAT' state (padded) }.
std::vector<unsigned char> StateFileBytes(const std::string& plugin, const std::vector<unsigned char>& state);
// The test plug-in's own state: "TSTP" and the seed, little-endian.
std::vector<unsigned char> TestPluginState(std::uint32_t seed);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB
    std::uint32_t At(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};
// false when the file is missing or not a PNG.
bool ReadPng(const std::filesystem::path& path, Picture& picture);
constexpr std::uint32_t RgbOf(std::uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // tonahost with these arguments, the test plug-in logging into log_.
    ProcessResult Host(const std::vector<std::string>& arguments,
                       std::vector<std::pair<std::string, std::string>> environment = {}) const;
    // The test plug-in's log: one line per call.
    std::vector<std::string> LogLines() const;
    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

    std::filesystem::path folder_;
    std::filesystem::path log_;
    std::string plugin_ = TEST_PLUGIN_PATH;
    std::string noExport_ = NO_EXPORT_PATH;
};

// Asserts the shape of an error: a non-zero exit without a signal and exactly one line "tonahost: ...".
void ExpectOneLineError(const ProcessResult& result, int exitCode);
