// One track of the voice mixer and the codec of its stored 144-byte image, the chunk TRCK of a QUAV form.
// The three effect parameters are written by the editor without a lock (see VoiceMixer); the rest belongs to
// the render path.
#pragma once

#include <cstddef>
#include <span>

#include "DivoDavuza/ResonFilter.h"
#include "platform/types.h"

inline constexpr DWORD kMixTrackCount = 16;     // tracks a mixer can have
inline constexpr int kTrackVolumeUnity = 32767; // a volume of exactly 32767 is mixed without scaling
inline constexpr int kTrackVolumeMax = 32768;   //
inline constexpr int kTrackPanCentre = 100;     // 0 (left) .. 200 (right)
inline constexpr int kTrackPanMax = 200;        //
inline constexpr int kTrackReserved36Default = 127;

// Members in stored order; the comment gives the byte offset in the image; * marks the persistent fields that
// a stored record gives back (RestoreTrackSettings).
struct MixTrack {
    BYTE* tr_Buffer = nullptr;         // 0 (pointer, stored as 0): work buffer, global memory type 3
    DWORD tr_BufferSize = 0;           // 4: bytes of the work buffer
    DWORD tr_Position = 0;             // 8: byte position where the next chunk is built (always 0 here)
    DWORD tr_Reserved12 = 0;           // 12
    int tr_Active = 0;                 // 16: 1 while voices play on the track
    DWORD tr_Index = 0;                // 20: the track's own number
    int tr_VoiceCount = 0;             // 24: active voices on the track
    int tr_Volume = kTrackVolumeUnity; // 28*: 0..32768
    int tr_Pan = kTrackPanCentre;      // 32: 0..200
    int tr_Reserved36 = kTrackReserved36Default; // 36*
    int tr_Cutoff = kCutoffOff;                  // 40*: 0..16384, 16384 = filter off
    int tr_LastCutoff = kCutoffOff;              // 44*: the cutoff the previous chunk ended with
    ResonFilter tr_Reson;                        // 48..111
    DWORD tr_Reserved112[2] = {};                // 112
    DWORD tr_FormatId = 0;                       // 120: output format the track feeds
    DWORD tr_Reserved124 = 0;                    // 124*
    float tr_Q = 1.0f;                           // 128*: resonance, 1..32
    DWORD tr_Reserved132 = 0;                    // 132*
    int tr_Distortion = 0;                       // 136*: 0..16384, 0 = off
    int tr_LastDistortion = 0;                   // 140*: the amount the previous chunk used
};

inline constexpr std::size_t kMixTrackImageSize = 144;

// Writes the track's image, little-endian at the documented offsets; the buffer pointer is written as 0.
void EncodeMixTrack(const MixTrack& track, std::span<BYTE, kMixTrackImageSize> image);
// Reads an image over the track exactly as stored (no range checks: RestoreTrackSettings clamps); the buffer
// pointer keeps its value in memory.
void DecodeMixTrack(MixTrack& track, std::span<const BYTE, kMixTrackImageSize> image);

// Takes the persistent fields (marked * above) of a stored record over into a live track, each limited to
// its range (a NaN resonance becomes 1.0); work buffer, positions and filter state stay the track's own.
void RestoreTrackSettings(MixTrack& track, const MixTrack& stored);

// The ranges the mixer works in; values from stored files or the editor pass through these.
int ClampTrackVolume(int volume);
int ClampCutoff(int cutoff);
float ClampResonance(float q);
int ClampDistortion(int amount);
