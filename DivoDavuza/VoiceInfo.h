// One voice of the voice mixer (in memory only): the split it plays, its reader position and interpolator,
// its volume and its release fade. Owned by the VoiceMixer; touched only under the engine lock.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct Split;

// Voice statuses.
inline constexpr int VOICE_STATUS_IDLE = 0;    // never played
inline constexpr int VOICE_STATUS_PLAYING = 1; //
inline constexpr int VOICE_STATUS_ENDED = 3;   //
inline constexpr int VOICE_STATUS_ENDING_START =
    6; // reached its end in this chunk: mixed with it, then ended

inline constexpr DWORD kClickVoiceIndex = 99; // vi_Index of the two metronome click records

// The interpolating reader's state. The fraction and the previous frame carry across chunks and loop wraps.
struct VoiceInterp {
    const SHORT* source = nullptr; // the wave frame right of the current interval
    SHORT* destination = nullptr;  // where the next output frame goes
    DWORD fraction = 0;            // 16.16 position between previous and source, 0..65535
    SHORT previous[2] = {};        // the frame left of the current interval, left and right
};

struct VoiceInfo {
    BYTE* vi_Buffer = nullptr; // work buffer (global memory, type 2); a click record's click bytes
    DWORD vi_BufferSize = 0;   // its bytes
    Split* vi_Split = nullptr; // the split played; null until first used
    DWORD vi_Track = 0;        // the MixTrack it feeds
    int vi_Active = 0;         // 1 while in use
    int vi_Releasing = 0;      // 1 after a release with a release time
    int vi_Status = VOICE_STATUS_IDLE;
    DWORD vi_Index = 0;            // the voice's number (kClickVoiceIndex for the click records)
    DWORD vi_ReadPosition = 0;     // byte position in vi_Buffer (the metronome's for a click record)
    DWORD vi_WaveDataSize = 0;     // bytes of the wave played (the click's size for a click record)
    DWORD vi_WaveReadPosition = 0; // byte position in the wave of the interpolator's source frame
    DWORD vi_LoopStart = 0;        // byte position where a looping wave continues after its end
    float vi_Ratio = 1.0f;         // wave frames read per output frame
    VoiceInterp vi_Interp;
    int vi_TargetVolume = 0; // 0..32768
    int vi_Volume = 0;       // the volume it is mixed with; always vi_TargetVolume
    DWORD vi_Velocity = 0;   // 0..127
    DWORD vi_Key = 0;
    float vi_ReleaseGain = 1.0f; // release fade gain, 1.0 at the start
    float vi_ReleaseStep = 0.0f; // gain change per 16-bit sample while releasing

    // Start serial: a new one at every start of the voice, so that a note can tell whether the voice it
    // started still plays it (0: never started).
    DWORD vi_Serial = 0;
    // The release fade as one ramp from the release on, so that it does not depend on how the sound is cut
    // into chunks: 32.32 gain accumulator, its decrement per sample and the samples left until it reaches 0.
    std::int64_t vi_FadeGain = 0;
    std::int64_t vi_FadeDecrement = 0;
    std::int64_t vi_FadeSamplesLeft = 0;
    DWORD vi_FadeSamplesDone = 0;  // samples faded since the ramp started
    float vi_FadeStartGain = 0.0f; // vi_ReleaseGain when the ramp started
};
