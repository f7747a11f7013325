// make-content's output checked against what the engine needs: 16 sounds as 16-bit PCM mono WAVE files at
// 44100 Hz, never clipping, never silent, starting and ending at rest; the click resources as whole WAVE
// files under the names the drum machine looks up; the default groove inside four bars on keys 36 to 51.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "content/ClickResources.h"
#include "content/Clicks.h"
#include "content/DefaultGroove.h"
#include "content/DrumSounds.h"
#include "content/WaveBytes.h"

namespace {

// Reads 1 to 4 little-endian bytes. For example, 0x44, 0xAC with bytes 2 gives 0xAC44 = 44100.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t(p[i]) << (8 * i);
    return value;
}

// Checks the 44-byte canonical header of a mono 16-bit 44100 Hz file and answers its samples.
std::vector<std::int16_t> SamplesOfWave(const std::vector<std::uint8_t>& file) {
    // EXPECT rather than ASSERT lets this helper record the failure and still return an empty
    // vector, which callers can test.
    EXPECT_GE(file.size(), 44u);
    if (file.size() < 44)
        return {};
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    // The RIFF size field counts everything after its own 8 bytes of tag and size.
    EXPECT_EQ(Le(&file[4], 4), file.size() - 8);
    EXPECT_EQ(std::memcmp(&file[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le(&file[16], 4), 16u);
    EXPECT_EQ(Le(&file[20], 2), 1u);     // PCM
    EXPECT_EQ(Le(&file[22], 2), 1u);     // mono
    EXPECT_EQ(Le(&file[24], 4), 44100u); // rate
    // The byte rate is 44100 * 1 channel * 2 bytes = 88200, and the block align at offset 32 is 2.
    EXPECT_EQ(Le(&file[28], 4), 88200u);
    EXPECT_EQ(Le(&file[32], 2), 2u);
    EXPECT_EQ(Le(&file[34], 2), 16u);
    EXPECT_EQ(std::memcmp(&file[36], "data", 4), 0);
    const std::uint32_t bytes = Le(&file[40], 4);
    // Odd-length data is followed by one pad byte. For example, 101 data bytes give a file of 101
    // + 44 + 1 = 146 bytes.
    EXPECT_EQ(bytes + 44 + (bytes % 2), file.size());
    // Only whole 16-bit samples are read; an odd last byte is ignored.
    std::vector<std::int16_t> samples(bytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(Le(&file[44 + 2 * i], 2));
    return samples;
}

TEST(Content, EveryDrumSoundIsACleanWaveFile) {
    const auto sounds = content::DrumSounds();
    ASSERT_EQ(sounds.size(), 16u);
    std::set<std::string> names;
    for (const content::DrumSound& sound : sounds) {
        SCOPED_TRACE(sound.fileName);
        names.insert(sound.fileName);
        const auto samples = SamplesOfWave(content::EncodeWave(content::Quantise(sound.make())));
        // 4410 samples at 44100 Hz make 0.1 s.
        ASSERT_GT(samples.size(), 4410u) << "at least a tenth of a second";
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32000) << "headroom below full scale";
        EXPECT_GT(peak, 8000) << "clearly audible";
        // The first sample only has to be near zero (below 64), while the last must be exactly 0.
        EXPECT_LT(std::abs(int(samples.front())), 64) << "starts at rest";
        EXPECT_EQ(samples.back(), 0) << "ends at rest";
    }
    // Two sounds sharing a file name would merge in the set and make the count fall short.
    EXPECT_EQ(names.size(), sounds.size()) << "one file per sound";
}

TEST(Content, ClickResourcesAreWaveFilesUnderTheirNumbers) {
    // rows lines up with kClickResources by index: the entry at 0 must be resource 1010 holding
    // the accent click, and the entry at 1 must be 700 holding the beat click.
    const struct {
        unsigned id;
        std::vector<std::uint8_t> expected;
    } rows[] = {{1010, content::AccentClickWave()}, {700, content::BeatClickWave()}};
    for (std::size_t i = 0; i < content::kClickResourceCount; ++i) {
        SCOPED_TRACE(rows[i].id);
        const platform::ResourceEntry& entry = content::kClickResources[i];
        // The type is given as text and the name as a number, so name.text must be null.
        ASSERT_NE(entry.type.text, nullptr);
        EXPECT_STREQ(entry.type.text, "WAVE");
        EXPECT_EQ(entry.name.text, nullptr);
        EXPECT_EQ(entry.name.id, rows[i].id);
        const auto* bytes = static_cast<const std::uint8_t*>(entry.data);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + entry.size), rows[i].expected);
        // This also checks that the expected bytes parse as a WAVE file that has samples.
        EXPECT_FALSE(SamplesOfWave(rows[i].expected).empty());
    }
}

TEST(Content, PatternsStayInFourBarsOnTheSixteenKeys) {
    // Both patterns are held to the same rules.
    for (const auto& [what, hits] : {std::pair{"default groove", content::DefaultGroove()},
                                     std::pair{"dense pattern", content::DensePattern()}}) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(hits.empty());
        int previous = 0;
        for (const content::GrooveHit& hit : hits) {
            // Ticks may repeat but never go backwards.
            EXPECT_GE(hit.tick, previous) << "sorted by time";
            previous = hit.tick;
            // The end is kGrooveBars bars of 4 beats each, with kGrooveTicksPerBeat ticks per
            // beat; a hit must start strictly before it.
            EXPECT_LT(hit.tick, content::kGrooveBars * 4 * content::kGrooveTicksPerBeat);
            EXPECT_GE(hit.key, 36);
            EXPECT_LE(hit.key, 51);
            EXPECT_GE(hit.velocity, 1);
            EXPECT_LE(hit.velocity, 127);
        }
    }
}

} // namespace
