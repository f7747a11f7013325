// The voice reader: fills a voice's output from its split's wave with pitch change, loop wrap and end
// detection, and applies the voice's release fade. Render thread, inside MixChunk.
//
// Wave data contract (for whoever allocates a split's wave data): interleaved stereo 16-bit frames, the
// split's wave size in bytes, followed by kWaveSpareBytes spare bytes (two frames) that are zero, except that
// a looping wave carries a copy of its loop-start frame in the first spare frame. The reader reads at most
// the first spare frame; the second is there so that no rounding of a reader can step outside the block.
#pragma once

#include "DivoDavuza/VoiceInfo.h"
#include "platform/types.h"

inline constexpr DWORD kWaveSpareBytes = 8;
inline constexpr DWORD kWaveFrameBytes = 4;
// The pitch ratios a voice can take (wave frames per output frame); the mixer keeps vi_Ratio within them.
inline constexpr float kVoiceRatioMin = 1.0f / 65536.0f;
inline constexpr float kVoiceRatioMax = 4096.0f;

// Fills bytes (a multiple of 4) of dest for the voice; dest must hold zeros where nothing is produced.
// Frames follow the wave at the voice's ratio. A frame is produced while its position in the wave does not
// pass the last whole frame; the next one wraps to the loop start (a looping wave) or ends the voice
// (vi_Status VOICE_STATUS_ENDING_START, the rest of dest stays zero). The result does not depend on how a
// voice's output is cut into calls.
void ReadVoiceWave(BYTE* dest, VoiceInfo* voice, int bytes);
// The same, answering how many bytes from dest on it wrote (the rest it left alone).
int ReadVoiceFrames(BYTE* dest, VoiceInfo* voice, int bytes);

// When the voice's next bytes (a multiple of 4) are frames of its wave as they stand - a playing voice, not
// releasing, at the wave's own rate from a whole frame, ending before the wave's last frame - mixes them
// straight from the wave into dst with MixStereo's volume and pan, moves the voice past them exactly as
// ReadVoiceFrames would and answers true; otherwise answers false and leaves the voice and dst alone. Spares
// the copy for the commonest voice of a drum machine.
bool MixFramesInPlace(VoiceInfo* voice, int bytes, SHORT* dst, int volume, int pan);

// Applies the voice's release fade to samples 16-bit samples in place (successive samples, left and right
// alike, get successive gains); once the gain has reached 0 the rest is zeroed and the voice is ending.
void FadeRelease(SHORT* data, int samples, VoiceInfo* voice);

// Sets up the release fade of a releasing voice from its current gain and step (see VoiceInfo).
void StartReleaseFade(VoiceInfo* voice);
