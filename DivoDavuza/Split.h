// One keyboard zone of a setup (one drum sound, one row of the editor), with the codec of its stored byte
// image: bytes 0..651 are the chunk SPLT and bytes 648..715 the chunk WAVI of a QUAV form.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>

#include "DivoDavuza/NoteList.h"
#include "platform/types.h"
#include "platform/waveformat.h"

struct SetupState;

inline constexpr int kMaxSplits = 16;
inline constexpr std::size_t kSplitNameSize = 20; // at most 19 characters and the terminator
inline constexpr int kLearnSlotCount = 37;

// Split flags (the extras of the MIDI message handler; only stored records set them).
inline constexpr DWORD SPLIT_LAYER_LOWEST = 1u << 0;
inline constexpr DWORD SPLIT_LAYER_HIGHEST = 1u << 1;
inline constexpr DWORD SPLIT_IGNORE_NOTES = 1u << 3;
inline constexpr DWORD SPLIT_CC_CAPTURABLE = 1u << 4;
inline constexpr DWORD SPLIT_BEND_CAPTURABLE = 1u << 5;
inline constexpr DWORD SPLIT_PRESSURE_CAPTURABLE = 1u << 6;
inline constexpr DWORD SPLIT_FIXED_OUT_KEY = 1u << 9;
inline constexpr DWORD SPLIT_FIRST_NOTES = 1u << 11;
inline constexpr DWORD SPLIT_LATER_NOTES = 1u << 12;
inline constexpr DWORD SPLIT_EVERY_NTH = 1u << 14;
inline constexpr DWORD SPLIT_CYCLE_BY_NUMBER = 1u << 15;
inline constexpr DWORD SPLIT_CAPTURE_CC = 1u << 16;
inline constexpr DWORD SPLIT_CAPTURE_CC_MAPPED = 1u << 17;
inline constexpr DWORD SPLIT_CAPTURE_PRESSURE = 1u << 18;
inline constexpr DWORD SPLIT_CAPTURE_PRESSURE_MAPPED = 1u << 19;
inline constexpr DWORD SPLIT_CAPTURE_BEND = 1u << 20;
inline constexpr DWORD SPLIT_CAPTURE_BEND_MAPPED = 1u << 21;
inline constexpr DWORD SPLIT_CAPTURE_KEY = 1u << 22;
inline constexpr DWORD SPLIT_CAPTURE_KEY_MAPPED = 1u << 23;
inline constexpr DWORD SPLIT_CAPTURE_VELOCITY = 1u << 24;
inline constexpr DWORD SPLIT_CAPTURE_VELOCITY_MAPPED = 1u << 25;
inline constexpr DWORD SPLIT_MAPPED_OUT_KEY = 1u << 26;

// Learn states, indexes into Split::learnStates.
enum LearnState : int {
    LEARN_CONTROL_CHANGE = 0,
    LEARN_PRESSURE = 1,
    LEARN_PITCH_BEND = 2,
    LEARN_NOTE_KEY = 3,
    LEARN_NOTE_VELOCITY = 4,
};
inline constexpr BYTE kLearnOn = 0x80;      // this state and above capture
inline constexpr BYTE kLearnSwallow = 0x81; // capture a note and let it go no further

// Play modes.
inline constexpr DWORD PLAY_MODE_TUNED = 1; // every key plays, pitched by key
inline constexpr DWORD PLAY_MODE_FIXED = 2; // only key low plays

// Wave states.
inline constexpr DWORD WAVE_STATE_NONE = 1;
inline constexpr DWORD WAVE_STATE_LOADED = 2;

// Wave flags.
inline constexpr DWORD WAVE_FLAG_LOOP = 0x1;
inline constexpr DWORD WAVE_FLAG_FIXED_KEY_TRIGGER = 0x4;
inline constexpr DWORD WAVE_FLAG_NO_KEY_TRACKING = 0x40;
inline constexpr DWORD WAVE_FLAG_FILE_LOOP = 0x80;
inline constexpr DWORD WAVE_FLAG_ONE_SHOT = 0x200;

// Voice flags.
inline constexpr DWORD VOICE_FLAG_NOTE = 0x1;    // a voice from a normal note-on sounds
inline constexpr DWORD VOICE_FLAG_TRIGGER = 0x2; // a voice from the fixed-key trigger sounds

// Split setup flags (split 0 only).
inline constexpr DWORD SETUP_FLAG_TRACKS_SAVED = 0x8; // the setup file carries the mixer-track assignment

// Ranges of the values the editor sets.
inline constexpr int kSplitVolumeUnity = 32768;
inline constexpr int kSplitPanCentre = 400;
inline constexpr int kSplitPanMax = 800;

// Members in stored order; the comment gives the byte offset in the image. Reserved words are kept so that a
// record read from a file is written back unchanged.
struct Split {
    DWORD inUse = 0;                // 0: 1 when the split takes part in note matching
    DWORD reserved4 = 0;            // 4
    DWORD inputChannel = 0;         // 8
    DWORD outputChannel = 0;        // 12
    LONG transpose = 0;             // 16: semitones added to the key
    LONG velocityOffset = 0;        // 20
    LONG velocityLow = 0;           // 24, inclusive
    LONG velocityHigh = 0;          // 28, inclusive
    LONG keyLow = 0;                // 32, inclusive; also the key of the fixed-key trigger
    LONG keyHigh = 0;               // 36, inclusive
    DWORD reserved40 = 0;           // 40
    DWORD reserved44 = 0;           // 44
    DWORD flags = 0;                // 48: SPLIT_... bits
    BYTE map[128] = {};             // 52: velocity and capture map
    DWORD reserved180 = 0;          // 180
    char name[kSplitNameSize] = {}; // 184: always terminated
    DWORD reserved204 = 0;          // 204
    NoteList heldList;              // 208 (12 bytes of pointers, stored as 0): keys held on a layered split
    DWORD reserved220[2] = {};      // 220
    LONG counter = 0;               // 228
    LONG counterLimit = 0;          // 232
    LONG cycleLength = 0;           // 236
    LONG cycleCounter = 0;          // 240
    LONG cycleStart = 0;            // 244
    BYTE learnStates[5] = {};       // 248: indexed by LearnState
    BYTE reserved253 = 0;           // 253
    BYTE learnIndex = 0;            // 254: learn slot a capture writes
    BYTE learnSlots[kLearnSlotCount] = {}; // 255
    DWORD playMode = 0;                    // 292: PLAY_MODE_...
    DWORD unloadOnFailure = 0;             // 296
    LONG rootKey = 0;                      // 300: key at which the wave plays at its own pitch
    char wavePath[MAX_PATH] = {};          // 304: always terminated
    LONG fileNameOffset = 0;               // 564: position of the file name in wavePath
    DWORD waveState = 0;                   // 568: WAVE_STATE_...
    DWORD reserved572 = 0;                 // 572
    DWORD reserved576 = 0;                 // 576
    DWORD reserved580 = 0;                 // 580
    DWORD reserved584 = 0;                 // 584
    DWORD reserved588 = 0;                 // 588
    DWORD reserved592 = 0;                 // 592
    DWORD number = 0;                      // 596: the split's own number
    DWORD setupFlags = 0;                  // 600: SETUP_FLAG_... (split 0)
    DWORD reserved604 = 0;                 // 604
    DWORD reserved608 = 0;                 // 608
    DWORD startOffset = 0;                 // 612
    DWORD startPending = 0;                // 616
    DWORD reserved620 = 0;                 // 620
    double tune = 0.0;                     // 624: semitones
    SetupState* setup = nullptr;           // 632 (pointer, stored as 0): the setup the split belongs to
    DWORD reserved636 = 0;                 // 636
    double secondTune = 0.0;               // 640: semitones
    BYTE* waveData = nullptr;              // 648 (pointer, stored as 0): 16-bit sample data, global memory
    DWORD waveSize = 0;                    // 652: bytes of sample data
    WAVEFORMATEX* waveFormat = nullptr; // 656 (pointer, stored as 0): the wave's format block, global memory
    LONG volume = 0;                    // 660: 0..32768, 32768 = unity
    DWORD waveRate = 0;                 // 664: samples per second of the wave
    LONG pan = 0;                       // 668: 0..800, 400 = centre
    DWORD reserved672 = 0;              // 672
    DWORD reserved676 = 0;              // 676
    DWORD reserved680 = 0;              // 680
    LONG releaseTime = 0;               // 684: 0 cuts at once
    DWORD reserved688 = 0;              // 688
    LONG effectiveVolume = 0;           // 692: volume after the velocity scaling of the latest voice
    DWORD waveFlags = 0;                // 696: WAVE_FLAG_...
    DWORD voiceFlags = 0;               // 700: VOICE_FLAG_...
    SHORT lastVoice = 0;                // 704: the voice last started for the split
    WORD reserved706 = 0;               // 706
    DWORD loopStart = 0;                // 708: loop start in bytes
    LONG mixerTrack = 0;                // 712: the mixer track the split's voices play on
    DWORD reserved716 = 0;              // 716: in no chunk, never stored
};

// The stored image: bytes 0..715 of the record.
inline constexpr std::size_t kSplitImageSize = 716;
inline constexpr std::size_t kSplitChunkSize = 652; // SPLT: bytes 0..651
inline constexpr std::size_t kWaveInfoOffset = 648; // WAVI: bytes 648..715
inline constexpr std::size_t kWaveInfoSize = 68;

// Writes the split's image; pointer fields are written as 0.
void EncodeSplit(const Split& split, std::span<BYTE, kSplitImageSize> image);
// Reads a whole image over the split. Pointer fields keep their values in memory; the name and the wave path
// are terminated in their last byte.
void DecodeSplit(Split& split, std::span<const BYTE, kSplitImageSize> image);
// Reads bytes that a chunk holds for image offsets offset.. (the SPLT bytes at 0, the WAVI bytes at 648) over
// the split; bytes beyond the image are ignored and fields outside the range keep their values.
void DecodeSplitBytes(Split& split, std::size_t offset, std::span<const BYTE> bytes);

// A bounded copy of text into a fixed text field: at most N - 1 characters, the rest of the field zeroed.
template <std::size_t N> void CopyBoundedText(char (&field)[N], const char* text) {
    const std::size_t length = text != nullptr ? strnlen(text, N - 1) : 0;
    if (length != 0)
        std::memcpy(field, text, length);
    std::memset(field + length, 0, N - length);
}
