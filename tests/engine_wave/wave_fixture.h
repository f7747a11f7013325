// Shared pieces of the wave reader's tests: a temporary folder, captured message boxes, and a load that
// copies what the reader handed out (data with its spare frames, format) and frees the blocks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DivoDavuza/WaveReader.h"
#include "engine_wave/fixture_files.h"
#include "engine_wave/wave_bytes.h"
#include "platform/msgbox.h"

inline constexpr DWORD kSpareBytes = 8; // two frames after the data

struct LoadResult {
    DWORD code = 0;
    DWORD size = 0;
    WAVEFORMATEX format{};
    wave_test::Bytes data; // size bytes and the two spare frames
    DWORD loopStart = 0;
    DWORD flags = 0;
};

class WaveReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            shown_.push_back(request);
            return IDOK;
        });
    }
    void TearDown() override { platform::SetMessageBoxHandler(previous_); }

    std::string Write(const wave_test::Bytes& image) { return WriteFixture(folder_, "in.wav", image); }

    LoadResult Load(const std::string& path, DWORD flags = 0) {
        LoadResult result;
        DWORD size = 0;
        WAVEFORMATEX* format = nullptr;
        BYTE* data = nullptr;
        result.flags = flags;
        result.code = LoadWaveWithLoop(path.c_str(), &size, &format, &data, &result.loopStart, &result.flags,
                                       WAVE_LOAD_STEREO_44100);
        if (result.code == WAVE_ERR_NONE) {
            result.size = size;
            result.format = *format;
            result.data.assign(data, data + size + kSpareBytes);
        }
        FreeWaveBlock(format);
        FreeWaveBlock(data);
        return result;
    }
    LoadResult LoadImage(const wave_test::Bytes& image, DWORD flags = 0) { return Load(Write(image), flags); }

    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : shown_) {
            EXPECT_EQ(box.caption, "DivoDavuza");
            texts.push_back(box.text);
        }
        return texts;
    }

    TempFolder folder_;
    std::vector<platform::MessageBoxRequest> shown_;

  private:
    platform::MessageBoxHandler previous_;
};
