// The head of a setup: tempo, kind, loop length, swing, setup-list index, split count and modified flag, with
// the codec of its 56-byte stored image (chunk STNF of a QUAV form).
#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

inline constexpr DWORD SETUP_KIND_DRUMS = 2;
inline constexpr DWORD kDefaultLoopLength = 1536; // one bar of 4 beats of 384 ticks
inline constexpr double kDefaultTempo = 120.0;

// Members in stored order; the comment gives the byte offset in the image.
struct SetupInfo {
    DWORD reserved0 = 0;     // 0
    DWORD reserved4 = 0;     // 4
    double tempo = 0.0;      // 8: beats per minute; each render request sets the host's whole tempo
    DWORD reserved16 = 0;    // 16
    DWORD reserved20 = 0;    // 20
    DWORD kind = 0;          // 24: SETUP_KIND_DRUMS
    DWORD loopLength = 0;    // 28: pattern loop length in ticks
    DWORD swing = 0;         // 32: swing percent, 0..100
    LONG setupListIndex = 0; // 36: the setup chosen in the editor's setup list
    DWORD reserved40 = 0;    // 40
    DWORD splitCount = 0;    // 44: as given to InitSetup, not limited
    DWORD modified = 0;      // 48: 1 once the setup or the pattern changed after its set-up
    DWORD reserved52 = 0;    // 52
};

inline constexpr std::size_t kSetupInfoImageSize = 56;

void EncodeSetupInfo(const SetupInfo& info, std::span<BYTE, kSetupInfoImageSize> image);
void DecodeSetupInfo(SetupInfo& info, std::span<const BYTE, kSetupInfoImageSize> image);
// Reads the first bytes.size() bytes of an image (a shorter chunk) over the record; the rest keeps its
// values.
void DecodeSetupInfoBytes(SetupInfo& info, std::span<const BYTE> bytes);
