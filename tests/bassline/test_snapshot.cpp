// The 1036-byte state snapshot: byte layout against the documented offsets, round trip, and what a damaged
// image can and cannot do to a state.
#include "SnapshotCases.h"
#include "bassline/SynthSnapshot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Eight doubles fill bytes 0 to 71, four reserved bytes follow, then notes at three bytes a step
// and gates, slides and accents at four bytes a step: 192 / 3 = 256 / 4 = 64 steps, and 780 + 256
// = 1036.
constexpr std::size_t kReservedOffset = 72, kNotesOffset = 76, kGatesOffset = 268, kSlidesOffset = 524,
                      kAccentsOffset = 780, kImageSize = 1036;

// Writes the low `bytes` bytes of value, least significant first: 0x0102 over two bytes gives 02
// 01.
void PutLittleEndian(std::vector<std::uint8_t>& image, std::size_t offset, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The image a state must give.
std::vector<std::uint8_t> ExpectedImage(const TSynthState& state) {
    // Zero-filled, so the reserved bytes are expected to be zero.
    std::vector<std::uint8_t> image(kImageSize, 0);
    for (const DoubleField& f : kDoubleFields)
        PutLittleEndian(image, f.offset, std::bit_cast<std::uint64_t>(state.*(f.field)), 8);
    for (int step = 0; step < kMaxSteps; ++step) {
        for (int c = 0; c < 3; ++c)
            image[kNotesOffset + 3 * step + c] = static_cast<std::uint8_t>(state.notes[step][c]);
        PutLittleEndian(image, kGatesOffset + 4 * step, static_cast<std::uint32_t>(state.gates[step]), 4);
        PutLittleEndian(image, kSlidesOffset + 4 * step, static_cast<std::uint32_t>(state.slides[step]), 4);
        PutLittleEndian(image, kAccentsOffset + 4 * step, static_cast<std::uint32_t>(state.accents[step]), 4);
    }
    return image;
}

TEST(Snapshot, PackWritesTheDocumentedLayout) {
    const TSynthState state = DistinctState();
    TSynthSnapshot image;
    // Any byte PackState leaves alone stays 0xAA and fails the comparison below.
    image.fill(0xAA);
    PackState(state, image);
    const std::vector<std::uint8_t> expected = ExpectedImage(state);
    ASSERT_EQ(image.size(), kImageSize);
    for (std::size_t i = 0; i < kImageSize; ++i)
        ASSERT_EQ(image[i], expected[i]) << "byte " << i;
    for (std::size_t i = kReservedOffset; i < kNotesOffset; ++i)
        EXPECT_EQ(image[i], 0) << "reserved byte " << i << " carries nothing from the buffer";
}

TEST(Snapshot, UnpackReadsTheStoredFieldsAndLeavesTheRest) {
    const TSynthState source = DistinctState();
    std::vector<std::uint8_t> bytes = ExpectedImage(source);
    // A nonzero reserved byte must not reach any field.
    bytes[kReservedOffset] = 0x77; // ignored when read
    TSynthSnapshot image;
    std::copy(bytes.begin(), bytes.end(), image.begin());

    TSynthState state;
    ResetEngine(state);
    // Fields outside the image get values ResetEngine would not give; the checks below expect
    // unpack to leave them as they are.
    state.step = 7;
    state.sampleInStep = 99;
    state.ampEnv = 0.5;
    state.svfLow = -0.25;
    state.sampleCounter = 123456;
    state.samplesPerStep = 4000;
    state.renderRate = 48000;
    UnpackState(state, image);

    for (const DoubleField& f : kDoubleFields)
        EXPECT_EQ(state.*(f.field), source.*(f.field)) << f.name;
    EXPECT_EQ(state.notes, source.notes);
    EXPECT_EQ(state.gates, source.gates);
    EXPECT_EQ(state.slides, source.slides);
    EXPECT_EQ(state.accents, source.accents);
    // stepCount has no place in the image, yet is expected to be 16 after the unpack.
    EXPECT_EQ(state.stepCount, 16);
    EXPECT_EQ(state.step, 7);
    EXPECT_EQ(state.sampleInStep, 99);
    EXPECT_EQ(state.ampEnv, 0.5);
    EXPECT_EQ(state.svfLow, -0.25);
    EXPECT_EQ(state.sampleCounter, 123456);
    EXPECT_EQ(state.samplesPerStep, 4000);
    EXPECT_EQ(state.renderRate, 48000);
}

TEST(Snapshot, ValuesBeyondWhatASoundCanUseAreTamedOnUnpack) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::size_t offset;
        double stored;
        double TSynthState::*field;
        double expected;
    };
    // Offsets name the double slots: 0 cutoff, 8 envMod, 16 resonance, 24 accent, 40 decay, 48
    // waveform, 56 tune, 64 drive. NaN becomes the field's reset value, other values are bounded
    // to plus or minus one million, tune to plus or minus ten.
    const Case cases[] = {
        {"cutoff not a number becomes its reset value", 0, nan, &TSynthState::cutoff, 0.1},
        {"envMod not a number", 8, nan, &TSynthState::envMod, 0.05},
        {"resonance not a number", 16, nan, &TSynthState::resonance, 0.0},
        {"accent not a number", 24, nan, &TSynthState::accentLevel, 0.2},
        {"decay not a number", 40, nan, &TSynthState::decayTime, 0.98},
        {"waveform not a number", 48, nan, &TSynthState::waveform, 0.0},
        {"tune not a number", 56, nan, &TSynthState::tune, 0.0},
        {"drive not a number", 64, nan, &TSynthState::driveMix, 0.0},
        {"infinite cutoff", 0, inf, &TSynthState::cutoff, 1e6},
        {"huge negative waveform", 48, -1e300, &TSynthState::waveform, -1e6},
        {"tune beyond ten octaves", 56, 40.0, &TSynthState::tune, 10.0},
        {"tune below ten octaves", 56, -inf, &TSynthState::tune, -10.0},
        {"ordinary values stay", 16, 0.85, &TSynthState::resonance, 0.85},
        {"negative zero stays", 8, -0.0, &TSynthState::envMod, -0.0},
    };
    for (const Case& c : cases) {
        TSynthState state;
        ResetEngine(state);
        TSynthSnapshot image;
        PackState(state, image);
        // Only these eight bytes differ from the packed reset state, so any change in the field
        // comes from this slot.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(c.stored);
        for (int i = 0; i < 8; ++i)
            image[c.offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        // 12345 is none of the expected values, so a field the unpack did not write fails the
        // check.
        state.*(c.field) = 12345.0;
        UnpackState(state, image);
        // Comparing bit patterns tells -0.0 from 0.0, which a comparison of doubles would treat as
        // equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(state.*(c.field)), std::bit_cast<std::uint64_t>(c.expected))
            << c.name;
    }
}

TEST(Snapshot, RoundTripKeepsEveryStoredField) {
    const TSynthState source = DistinctState();
    TSynthSnapshot image;
    PackState(source, image);
    TSynthState copy;
    ResetEngine(copy);
    UnpackState(copy, image);
    TSynthSnapshot again;
    PackState(copy, again);
    // Comparing images covers every stored byte, reserved ones included, in one check.
    EXPECT_EQ(image, again);
}

} // namespace
