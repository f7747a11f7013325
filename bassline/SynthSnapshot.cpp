// The snapshot codec: explicit little-endian field writes and reads at the image's documented offsets.
#include "bassline/SynthSnapshot.h"

#include <bit>
#include <cmath>

namespace {

// The widest parameter values a stored state keeps; the editor's knobs stay far inside them.
constexpr double kParameterLimit = 1.0e6;
// Transposition in octaves; wider would make note frequencies overflow.
constexpr double kTuneLimit = 10.0;

// Byte i of the value goes to offset + i, lowest first, so 0x12345678 at offset 0 is stored as 78
// 56 34 12.
void PutU32(TSynthSnapshot& image, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(TSynthSnapshot& image, std::size_t offset, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        image[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The bytes are reassembled by shifts, so a value written by PutU32 reads back the same whatever
// the machine's own byte order.
std::uint32_t GetU32(const TSynthSnapshot& image, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{image[offset + i]} << (8 * i);
    return v;
}
std::uint64_t GetU64(const TSynthSnapshot& image, std::size_t offset) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t{image[offset + i]} << (8 * i);
    return v;
}

// A double is stored as its bit pattern, so NaN and the infinities are written unchanged and are
// sorted out only when read.
void PutDouble(TSynthSnapshot& image, std::size_t offset, double v) {
    PutU64(image, offset, std::bit_cast<std::uint64_t>(v));
}
// NaN comes back as resetValue and anything else, infinities included, is clamped to [-limit,
// limit]: a stored tune of 25 reads as 10, one of -infinity as -10.
double GetParameter(const TSynthSnapshot& image, std::size_t offset, double resetValue, double limit) {
    const double v = std::bit_cast<double>(GetU64(image, offset));
    if (std::isnan(v))
        return resetValue;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

// 64 values of 4 bytes fill 256 bytes, which is why the gates at 268 end exactly where the slides
// at 524 begin.
void PutInts(TSynthSnapshot& image, std::size_t offset, const std::array<std::int32_t, kMaxSteps>& values) {
    for (int i = 0; i < kMaxSteps; ++i)
        PutU32(image, offset + 4 * i, static_cast<std::uint32_t>(values[i]));
}
// The unsigned-to-signed cast keeps the bit pattern, so a value stored as -1 reads back as -1.
void GetInts(const TSynthSnapshot& image, std::size_t offset, std::array<std::int32_t, kMaxSteps>& values) {
    for (int i = 0; i < kMaxSteps; ++i)
        values[i] = static_cast<std::int32_t>(GetU32(image, offset + 4 * i));
}

} // namespace

void PackState(const TSynthState& state, TSynthSnapshot& snapshot) {
    PutDouble(snapshot, kSnapshotCutoff, state.cutoff);
    PutDouble(snapshot, kSnapshotEnvMod, state.envMod);
    PutDouble(snapshot, kSnapshotResonance, state.resonance);
    PutDouble(snapshot, kSnapshotAccentLevel, state.accentLevel);
    PutDouble(snapshot, kSnapshotFilterAttackDamping, state.filterAttackDamping);
    PutDouble(snapshot, kSnapshotDecayTime, state.decayTime);
    PutDouble(snapshot, kSnapshotWaveform, state.waveform);
    PutDouble(snapshot, kSnapshotTune, state.tune);
    PutDouble(snapshot, kSnapshotDriveMix, state.driveMix);
    PutU32(snapshot, kSnapshotReserved, 0);
    // Three bytes per step from offset 76 give 192 bytes, ending at 268 where the gates start.
    for (int step = 0; step < kMaxSteps; ++step)
        for (int c = 0; c < 3; ++c)
            snapshot[kSnapshotNotes + 3 * step + c] = static_cast<std::uint8_t>(state.notes[step][c]);
    PutInts(snapshot, kSnapshotGates, state.gates);
    PutInts(snapshot, kSnapshotSlides, state.slides);
    PutInts(snapshot, kSnapshotAccents, state.accents);
}

void UnpackState(TSynthState& state, const TSynthSnapshot& snapshot) {
    // These reset values are the ones ResetEngine sets, so a NaN field reads as it would right
    // after a reset.
    state.cutoff = GetParameter(snapshot, kSnapshotCutoff, 0.1, kParameterLimit);
    state.envMod = GetParameter(snapshot, kSnapshotEnvMod, 0.05, kParameterLimit);
    state.resonance = GetParameter(snapshot, kSnapshotResonance, 0.0, kParameterLimit);
    state.accentLevel = GetParameter(snapshot, kSnapshotAccentLevel, 0.2, kParameterLimit);
    state.filterAttackDamping = GetParameter(snapshot, kSnapshotFilterAttackDamping, 0.0, kParameterLimit);
    state.decayTime = GetParameter(snapshot, kSnapshotDecayTime, 0.98, kParameterLimit);
    state.waveform = GetParameter(snapshot, kSnapshotWaveform, 0.0, kParameterLimit);
    state.tune = GetParameter(snapshot, kSnapshotTune, 0.0, kTuneLimit);
    state.driveMix = GetParameter(snapshot, kSnapshotDriveMix, 0.0, kParameterLimit);
    // Note characters are copied without checks: a pair NoteNameIndex does not know, or an octave
    // that is no digit, makes NoteToFrequency answer 0, so the step sounds as a rest.
    for (int step = 0; step < kMaxSteps; ++step)
        for (int c = 0; c < 3; ++c)
            state.notes[step][c] = static_cast<char>(snapshot[kSnapshotNotes + 3 * step + c]);
    GetInts(snapshot, kSnapshotGates, state.gates);
    GetInts(snapshot, kSnapshotSlides, state.slides);
    // The accents at 780 take the last 256 bytes and end at 1036, the image size.
    GetInts(snapshot, kSnapshotAccents, state.accents);
}
