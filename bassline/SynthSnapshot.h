// TSynthSnapshot: the 1036-byte image of an instance that the host stores (sound parameters and the 64-step
// pattern), with its little-endian codec. Called on the host's thread for state save and load.
#pragma once

#include "bassline/SynthEngine.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSnapshotSize = 1036;
using TSynthSnapshot = std::array<std::uint8_t, kSnapshotSize>;

// Byte offsets of the image.
inline constexpr std::size_t kSnapshotCutoff = 0;
inline constexpr std::size_t kSnapshotEnvMod = 8;
inline constexpr std::size_t kSnapshotResonance = 16;
inline constexpr std::size_t kSnapshotAccentLevel = 24;
inline constexpr std::size_t kSnapshotFilterAttackDamping = 32;
inline constexpr std::size_t kSnapshotDecayTime = 40;
inline constexpr std::size_t kSnapshotWaveform = 48;
inline constexpr std::size_t kSnapshotTune = 56;
inline constexpr std::size_t kSnapshotDriveMix = 64;
inline constexpr std::size_t kSnapshotReserved = 72; // 4 bytes, written as 0, ignored when read
inline constexpr std::size_t kSnapshotNotes = 76;    // 64 x 3 characters, step 1 first
inline constexpr std::size_t kSnapshotGates = 268;   // int32[64]
inline constexpr std::size_t kSnapshotSlides = 524;  // int32[64]
inline constexpr std::size_t kSnapshotAccents = 780; // int32[64]

// Writes the stored fields of the state into the image; the reserved bytes become 0.
void PackState(const TSynthState& state, TSynthSnapshot& snapshot);
// Sets the stored fields of the state from the image and leaves every other field alone. A parameter that is
// no number becomes its reset value and one beyond the range a state can sound with is clamped, so that
// nothing read here can upset the renderer's or the editor's conversions.
void UnpackState(TSynthState& state, const TSynthSnapshot& snapshot);
