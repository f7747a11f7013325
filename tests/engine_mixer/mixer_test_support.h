// Test helpers for the voice mixer: synthetic waves laid out as the wave loader lays them out, splits that
// play them, and a mixer set up as the engine sets it up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DivoDavuza/Split.h"
#include "DivoDavuza/VoiceMixer.h"
#include "DivoDavuza/VoiceReader.h"

namespace mixer_test {

inline constexpr DWORD kChunkBytes = 20000;

// A small deterministic generator, so every run renders the same scene.
class Lcg {
  public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int Range(int low, int high) {
        return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1));
    }

  private:
    std::uint32_t state_;
};

// Interleaved stereo samples of frames frames followed by the two spare frames: zero, or the loop-start
// frame in the first spare when loopFrame >= 0.
std::vector<SHORT> MakeWave(int frames, std::uint32_t seed, int loopFrame = -1);
// frame f's samples are (f * 10, -f * 10): easy to recognise in an output.
std::vector<SHORT> MakeRampWave(int frames, int loopFrame = -1);

// A split of the given number that plays wave (owned by the caller) at its own pitch on track number % 16:
// play mode tuned, root key 60, wave rate 44100, volume 32768, pan 400, release 10, no loop.
Split MakeSplit(std::vector<SHORT>& wave, DWORD number);
void SetLoop(Split& split, int loopFrame); // loop flag and loop start

// A mixer with 16 tracks and 64 voices of 20000-byte buffers and its output format, as the engine opens it.
std::unique_ptr<VoiceMixer> MakeMixer();

// Starts a voice for key/velocity; answers its number (-1 when none was free).
int Play(VoiceMixer& mixer, Split& split, DWORD key = 60, DWORD velocity = 127);

// Renders frames frames through MixChunk in chunks of chunkFrames (the last one shorter).
std::vector<SHORT> Render(VoiceMixer& mixer, int frames, int chunkFrames = 5000);

// ---- The rules written out once for the tests' expected values ----

// What one source sample adds to one channel (0 left, 1 right) in the stereo mix with a Q15 volume and pan.
int KernelAdd(int s, int volume, int pan, int channel);

// The resonator's coefficients: c1 input gain, c2 first feedback (stored negated), c3 second feedback.
struct Resonator {
    double c1, c2, c3;
};
Resonator ResonatorFor(int rate, int frequency, int bandwidth);

// One sample through the distortion with amount a (0..1) and a knee at -10 dB.
int DistortSample(int s, float a);

} // namespace mixer_test
