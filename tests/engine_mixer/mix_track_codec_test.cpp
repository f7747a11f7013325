// The TRCK image of a mixer track: every field at its documented offset, little-endian, the pointer as 0;
// and the ranges a stored record's persistent fields are held to when a track takes them over.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "CaseNames.h"
#include "DivoDavuza/MixTrack.h"
#include "mixer_test_support.h"

namespace {

using Image = std::array<BYTE, kMixTrackImageSize>;

// Writes the low width bytes of bits from offset upwards, least significant byte first, so the
// expected image is little-endian on any host; for example Put(m, 24, 0xFFFFFFFE, 4) stores FE FF
// FF FF at bytes 24 to 27. The caller keeps offset + width within the image.
void Put(Image& image, std::size_t offset, std::uint64_t bits, int width) {
    for (int i = 0; i < width; ++i)
        image[offset + static_cast<std::size_t>(i)] = static_cast<BYTE>(bits >> (8 * i));
}

// A track whose every field holds a distinct value, and the image the documented layout gives for it.
struct Sample {
    MixTrack track;
    // Value-initialised to zero, so any byte that no Put reaches is expected to be zero.
    Image image{};
};

// Each field gets a value unlike its neighbours', so a field written at the wrong offset or with
// the wrong width changes bytes the comparison sees.
Sample MakeSample() {
    Sample s;
    MixTrack& t = s.track;
    // Static so the pointer stays valid after MakeSample returns; it is non-null, so a zero at
    // offset 0 shows the encoder drops the pointer rather than copying it.
    static BYTE buffer[4];
    t.tr_Buffer = buffer;
    t.tr_BufferSize = 20000;
    t.tr_Position = 0x01020304;
    t.tr_Reserved12 = 0xA1A2A3A4;
    t.tr_Active = 1;
    t.tr_Index = 7;
    // Negative, so the image checks two's complement: -2 becomes 0xFFFFFFFE at offset 24.
    t.tr_VoiceCount = -2;
    t.tr_Volume = 30000;
    t.tr_Pan = 150;
    t.tr_Reserved36 = 127;
    t.tr_Cutoff = 9000;
    t.tr_LastCutoff = 8000;
    t.tr_Reson.rf_Frequency = 1234.0f;
    t.tr_Reson.rf_Bandwidth = 56.0f;
    t.tr_Reson.rf_C1 = 0.125;
    t.tr_Reson.rf_C2 = -1.75;
    t.tr_Reson.rf_C3 = 0.875;
    t.tr_Reson.rf_Y1[0] = -100.5;
    t.tr_Reson.rf_Y1[1] = 200.25;
    t.tr_Reson.rf_Y2[0] = 1.0e6;
    t.tr_Reson.rf_Y2[1] = -3.0;
    t.tr_Reserved112[0] = 0xB1B2B3B4;
    t.tr_Reserved112[1] = 0xC1C2C3C4;
    t.tr_FormatId = 3;
    t.tr_Reserved124 = 0xD1D2D3D4;
    t.tr_Q = 12.5f;
    t.tr_Reserved132 = 0xE1E2E3E4;
    t.tr_Distortion = 4096;
    t.tr_LastDistortion = 2048;

    Image& m = s.image;
    Put(m, 0, 0, 4); // the pointer
    Put(m, 4, 20000, 4);
    Put(m, 8, 0x01020304, 4);
    Put(m, 12, 0xA1A2A3A4, 4);
    Put(m, 16, 1, 4);
    Put(m, 20, 7, 4);
    Put(m, 24, 0xFFFFFFFE, 4);
    Put(m, 28, 30000, 4);
    Put(m, 32, 150, 4);
    Put(m, 36, 127, 4);
    Put(m, 40, 9000, 4);
    Put(m, 44, 8000, 4);
    // Floating-point fields go in as their bit patterns, 4 bytes for each float and 8 for each
    // double, so the seven doubles fill offsets 56 to 111 back to back.
    Put(m, 48, std::bit_cast<std::uint32_t>(1234.0f), 4);
    Put(m, 52, std::bit_cast<std::uint32_t>(56.0f), 4);
    Put(m, 56, std::bit_cast<std::uint64_t>(0.125), 8);
    Put(m, 64, std::bit_cast<std::uint64_t>(-1.75), 8);
    Put(m, 72, std::bit_cast<std::uint64_t>(0.875), 8);
    Put(m, 80, std::bit_cast<std::uint64_t>(-100.5), 8);
    Put(m, 88, std::bit_cast<std::uint64_t>(200.25), 8);
    Put(m, 96, std::bit_cast<std::uint64_t>(1.0e6), 8);
    Put(m, 104, std::bit_cast<std::uint64_t>(-3.0), 8);
    Put(m, 112, 0xB1B2B3B4, 4);
    Put(m, 116, 0xC1C2C3C4, 4);
    Put(m, 120, 3, 4);
    Put(m, 124, 0xD1D2D3D4, 4);
    Put(m, 128, std::bit_cast<std::uint32_t>(12.5f), 4);
    Put(m, 132, 0xE1E2E3E4, 4);
    Put(m, 136, 4096, 4);
    Put(m, 140, 2048, 4);
    return s;
}

TEST(MixTrackImage, EncodesEveryFieldAtItsOffsetWithThePointerAsZero) {
    const Sample s = MakeSample();
    Image image;
    // Prefilled with 0xEE so a byte the encoder skips shows up as 0xEE instead of matching a zero
    // in the expected image.
    image.fill(0xEE);
    EncodeMixTrack(s.track, image);
    // Compared byte by byte so a failure names the offset that differs.
    for (std::size_t i = 0; i < kMixTrackImageSize; ++i)
        EXPECT_EQ(image[i], s.image[i]) << "byte " << i;
}

TEST(MixTrackImage, DecodesEveryFieldAndKeepsTheBufferPointer) {
    const Sample s = MakeSample();
    MixTrack decoded;
    BYTE own[4];
    // The image holds 0 for the pointer, so decoding must leave the track's own buffer in place.
    decoded.tr_Buffer = own;
    DecodeMixTrack(decoded, s.image);
    EXPECT_EQ(decoded.tr_Buffer, own);
    Image again;
    // Re-encoding and comparing the whole image checks that every other field was decoded, since
    // the pointer encodes as 0 either way.
    EncodeMixTrack(decoded, again);
    EXPECT_EQ(again, s.image);
    EXPECT_EQ(decoded.tr_VoiceCount, -2);
    EXPECT_EQ(decoded.tr_Q, 12.5f);
    EXPECT_EQ(decoded.tr_Reson.rf_Y2[0], 1.0e6);
}

TEST(MixTrackImage, ADefaultTrackHasTheDocumentedDefaults) {
    Image image;
    // A default track encodes as zero except volume 32767, pan 100, reserved36 127, both cutoffs
    // 16384 and Q 1.0f.
    EncodeMixTrack(MixTrack{}, image);
    Image expected{};
    Put(expected, 28, 32767, 4);
    Put(expected, 32, 100, 4);
    Put(expected, 36, 127, 4);
    Put(expected, 40, 16384, 4);
    Put(expected, 44, 16384, 4);
    Put(expected, 128, std::bit_cast<std::uint32_t>(1.0f), 4);
    EXPECT_EQ(image, expected);
}

using casenames::PrintTo;

// The six persistent fields as stored, then the values the track must hold after RestoreTrack.
struct RestoreCase {
    std::string name;
    int volume;
    int cutoff;
    int lastCutoff;
    float q;
    int distortion;
    int lastDistortion;
    // What the track holds afterwards.
    int wantVolume;
    int wantCutoff;
    int wantLastCutoff;
    float wantQ;
    int wantDistortion;
    int wantLastDistortion;
};

class RestoreTrackTable : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTrackTable, TakesThePersistentFieldsWithinTheirRanges) {
    const RestoreCase& c = GetParam();
    auto mixer = mixer_test::MakeMixer();
    // A copy taken before the restore, so the fields that must not change can be compared with
    // what the track held.
    const MixTrack before = mixer->GetTrack(5);
    // Starting from the sample makes every other field differ from track 5's own (tr_Index is 7,
    // tr_Buffer points at the sample's static buffer), so a field wrongly taken over shows.
    MixTrack stored = MakeSample().track;
    stored.tr_Volume = c.volume;
    stored.tr_Cutoff = c.cutoff;
    stored.tr_LastCutoff = c.lastCutoff;
    stored.tr_Q = c.q;
    stored.tr_Distortion = c.distortion;
    stored.tr_LastDistortion = c.lastDistortion;
    mixer->RestoreTrack(5, stored);
    const MixTrack& after = mixer->GetTrack(5);
    EXPECT_EQ(after.tr_Volume, c.wantVolume);
    EXPECT_EQ(after.tr_Cutoff, c.wantCutoff);
    EXPECT_EQ(after.tr_LastCutoff, c.wantLastCutoff);
    EXPECT_EQ(after.tr_Q, c.wantQ);
    EXPECT_EQ(after.tr_Distortion, c.wantDistortion);
    EXPECT_EQ(after.tr_LastDistortion, c.wantLastDistortion);
    EXPECT_EQ(after.tr_Reserved36, stored.tr_Reserved36);
    EXPECT_EQ(after.tr_Reserved124, stored.tr_Reserved124);
    EXPECT_EQ(after.tr_Reserved132, stored.tr_Reserved132);
    // Buffers, positions, counts and the filter state stay the track's own.
    EXPECT_EQ(after.tr_Buffer, before.tr_Buffer);
    EXPECT_EQ(after.tr_BufferSize, before.tr_BufferSize);
    // The index stays 5 although the stored record says 7.
    EXPECT_EQ(after.tr_Index, 5u);
    EXPECT_EQ(after.tr_Active, before.tr_Active);
    EXPECT_EQ(after.tr_VoiceCount, before.tr_VoiceCount);
    EXPECT_EQ(after.tr_Pan, before.tr_Pan);
    EXPECT_EQ(after.tr_FormatId, before.tr_FormatId);
    EXPECT_EQ(after.tr_Reson.rf_Y1[0], before.tr_Reson.rf_Y1[0]);
    EXPECT_EQ(after.tr_Reson.rf_C1, before.tr_Reson.rf_C1);
}

constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The rows trace the ranges: volume 0..32768, cutoffs and distortions 0..16384, Q 1..32; TooLarge
// turns a kMax volume into 32768 and a 99999 cutoff into 16384, Negative turns everything to 0 and
// a Q of -3 to 1.0f, and a zero or NaN Q becomes 1.0f while an infinite one becomes 32.0f.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, RestoreTrackTable,
    testing::Values(RestoreCase{"InRangeValuesAsStored", 30000, 9000, 8000, 12.5f, 4096, 2048, 30000, 9000,
                                8000, 12.5f, 4096, 2048},
                    RestoreCase{"RangeEnds", 0, 0, 16384, 1.0f, 16384, 0, 0, 0, 16384, 1.0f, 16384, 0},
                    RestoreCase{"TooLarge", kMax, 99999, kMax, 1000.0f, kMax, 20000, 32768, 16384, 16384,
                                32.0f, 16384, 16384},
                    RestoreCase{"Negative", -1, kMin, -5, -3.0f, -1, kMin, 0, 0, 0, 1.0f, 0, 0},
                    RestoreCase{"ZeroQ", 100, 100, 100, 0.0f, 0, 0, 100, 100, 100, 1.0f, 0, 0},
                    RestoreCase{"NotANumberQ", 100, 100, 100, kNaN, 0, 0, 100, 100, 100, 1.0f, 0, 0},
                    RestoreCase{"InfiniteQ", 100, 100, 100, kInf, 0, 0, 100, 100, 100, 32.0f, 0, 0}),
    [](const testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

TEST(RestoreTrack, TrackOutOfRangeChangesNothing) {
    auto mixer = mixer_test::MakeMixer();
    MixTrack stored;
    stored.tr_Volume = 5;
    // Track 16 is one past the last of the 16 tracks, so the call is ignored and every track keeps
    // the unity volume.
    mixer->RestoreTrack(16, stored);
    for (DWORD t = 0; t < mixer->GetTrackCount(); ++t)
        EXPECT_EQ(mixer->GetTrack(t).tr_Volume, kTrackVolumeUnity);
}

} // namespace
