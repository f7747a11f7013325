// The drum machine through tonahost, as the demo runs it: a fresh instance renders its default kit playing
// the default groove (44100 Hz stereo 16-bit, every kick and snare of default.mid a clear onset), a saved
// state renders the same samples when loaded, and so does every block size the host asks in. Skipped where
// the drum machine is not built.
#include <algorithm>
#include <cmath>

#include "content/DefaultGroove.h"
#include "tests/host/HostTestSupport.h"

namespace {

using DrumMachineRender = HostTest;

struct Wave {
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

Wave ReadWave(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    Wave wave;
    if (bytes.size() < 44)
        return wave;
    const auto le = [&bytes](std::size_t at, int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
        return value;
    };
    wave.channels = int(le(22, 2));
    wave.rate = le(24, 4);
    wave.bits = int(le(34, 2));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        wave.samples.push_back(std::int16_t(le(at, 2)));
    return wave;
}

TEST_F(DrumMachineRender, FreshInstancePlaysTheDefaultGrooveOnItsKit) {
#ifndef TAMBORO_PATH
    GTEST_SKIP() << "the drum machine is not built";
#else
    const auto output = Path("drums.wav");
    const auto result = Host({"render", TAMBORO_PATH, "-o", output.string(), "--seconds", "8"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const Wave wave = ReadWave(output);
    ASSERT_EQ(wave.channels, 2);
    ASSERT_EQ(wave.rate, 44100u);
    ASSERT_EQ(wave.bits, 16);
    ASSERT_EQ(wave.samples.size(), 8u * 44100u * 2u);

    // Left-channel peaks in the 20 ms after and before each kick and snare of the groove.
    const double framesPerTick = 44100.0 * 60.0 / 120.0 / content::kGrooveTicksPerBeat;
    const auto window = std::size_t(0.02 * 44100);
    const auto peak = [&wave](std::size_t from, std::size_t to) {
        int loudest = 0;
        for (std::size_t frame = from; frame < to; ++frame)
            loudest = std::max(loudest, std::abs(int(wave.samples[2 * frame])));
        return loudest;
    };
    int checked = 0;
    for (const content::GrooveHit& hit : content::DefaultGroove()) {
        if (hit.tick == 0 || (hit.key != 36 && hit.key != 38) || hit.velocity < 100)
            continue;
        const auto frame = std::size_t(std::lround(hit.tick * framesPerTick));
        SCOPED_TRACE(hit.tick);
        EXPECT_GT(peak(frame, frame + window), 3 * peak(frame - window, frame) / 2);
        ++checked;
    }
    EXPECT_GE(checked, 16);
#endif
}

TEST_F(DrumMachineRender, SavedStateRendersTheSameSamples) {
#ifndef TAMBORO_PATH
    GTEST_SKIP() << "the drum machine is not built";
#else
    const auto first = Path("first.wav"), second = Path("second.wav"), state = Path("drums.state");
    auto result = Host(
        {"render", TAMBORO_PATH, "-o", first.string(), "--seconds", "4", "--save-state", state.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    result =
        Host({"render", TAMBORO_PATH, "-o", second.string(), "--seconds", "4", "--state", state.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
#endif
}

// The default kit has no filter on its tracks (whose sweep follows the mix chunks), so the block size the
// host asks in changes no sample. At 133 beats per minute no event falls on the start of a frame, and 8 s
// take in the wrap of the four-bar groove.
TEST_F(DrumMachineRender, EveryBlockSizeRendersTheSameSamples) {
#ifndef TAMBORO_PATH
    GTEST_SKIP() << "the drum machine is not built";
#else
    const auto render = [this](const std::string& block) {
        const auto output = Path("block" + block + ".wav");
        const auto result = Host({"render", TAMBORO_PATH, "-o", output.string(), "--seconds", "8", "--tempo",
                                  "133", "--block", block});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return ReadBytes(output);
    };
    const auto reference = render("4096");
    ASSERT_EQ(reference.size(), 44u + 8u * 44100u * 4u);
    for (const char* block : {"1", "64", "441"})
        EXPECT_TRUE(render(block) == reference) << "--block " << block;
#endif
}

} // namespace
