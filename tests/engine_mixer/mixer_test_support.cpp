// Test helpers for the voice mixer: synthetic waves, splits and a mixer set up as the engine does it.
#include "mixer_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mixer_test {

// Frames stereo frames of random samples, then two spare frames that start at zero: 4000 frames
// give 8004 shorts.
std::vector<SHORT> MakeWave(int frames, std::uint32_t seed, int loopFrame) {
    Lcg random(seed);
    std::vector<SHORT> wave(static_cast<std::size_t>(frames + 2) * 2, 0);
    for (int i = 0; i < frames * 2; ++i)
        wave[static_cast<std::size_t>(i)] = static_cast<SHORT>(random.Range(-30000, 30000));
    // With a loop frame, the first spare frame repeats the loop-start frame's two samples; the
    // second spare stays zero.
    if (loopFrame >= 0) {
        wave[static_cast<std::size_t>(frames) * 2] = wave[static_cast<std::size_t>(loopFrame) * 2];
        wave[static_cast<std::size_t>(frames) * 2 + 1] = wave[static_cast<std::size_t>(loopFrame) * 2 + 1];
    }
    return wave;
}

std::vector<SHORT> MakeRampWave(int frames, int loopFrame) {
    std::vector<SHORT> wave(static_cast<std::size_t>(frames + 2) * 2, 0);
    for (int f = 0; f < frames; ++f) {
        // Exact only while f * 10 fits a SHORT, up to frame 3276.
        wave[static_cast<std::size_t>(f) * 2] = static_cast<SHORT>(f * 10);
        wave[static_cast<std::size_t>(f) * 2 + 1] = static_cast<SHORT>(-f * 10);
    }
    if (loopFrame >= 0) {
        wave[static_cast<std::size_t>(frames) * 2] = wave[static_cast<std::size_t>(loopFrame) * 2];
        wave[static_cast<std::size_t>(frames) * 2 + 1] = wave[static_cast<std::size_t>(loopFrame) * 2 + 1];
    }
    return wave;
}

Split MakeSplit(std::vector<SHORT>& wave, DWORD number) {
    Split split;
    split.inUse = 1;
    split.number = number;
    split.playMode = PLAY_MODE_TUNED;
    split.rootKey = 60;
    split.waveState = WAVE_STATE_LOADED;
    split.waveData = reinterpret_cast<BYTE*>(wave.data());
    // Bytes without the four spare samples: 4000 frames give (8004 - 4) * 2 = 16000.
    split.waveSize = static_cast<DWORD>((wave.size() - 4) * sizeof(SHORT));
    split.waveRate = 44100;
    split.volume = 32768;
    split.pan = 400;
    split.releaseTime = 10;
    split.mixerTrack = static_cast<LONG>(number % 16);
    return split;
}

void SetLoop(Split& split, int loopFrame) {
    split.waveFlags |= WAVE_FLAG_LOOP;
    // A byte offset at 4 bytes per stereo frame, so frame 12 becomes 48.
    split.loopStart = static_cast<DWORD>(loopFrame) * 4;
}

std::unique_ptr<VoiceMixer> MakeMixer() {
    auto mixer = std::make_unique<VoiceMixer>();
    mixer->InitTracksAndVoices(16, kChunkBytes);
    mixer->SetOutputFormat(0, PCMWAVEFORMAT{});
    return mixer;
}

int Play(VoiceMixer& mixer, Split& split, DWORD key, DWORD velocity) {
    // Starts at -1 so a call that starts no voice, and leaves the output alone, answers -1.
    SHORT voice = -1;
    mixer.KeyboardPlayWave(&split, &voice, key, velocity, 1);
    return voice;
}

std::vector<SHORT> Render(VoiceMixer& mixer, int frames, int chunkFrames) {
    std::vector<SHORT> out(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames;) {
        const int count = std::min(chunkFrames, frames - done);
        // Each chunk is count * 4 bytes; the output moves on by done frames of two shorts.
        mixer.MixChunk(reinterpret_cast<BYTE*>(out.data() + static_cast<std::size_t>(done) * 2), count * 4);
        done += count;
    }
    return out;
}

int KernelAdd(int s, int volume, int pan, int channel) {
    // At volume 32767 the sample passes unscaled except on the channel the pan leans away from: s
    // 1000, pan 400, left gives 1000 * 32368 >> 15 = 987.
    if (volume == 32767) {
        if (channel == 1 && pan < 0)
            return (s * (32768 + pan)) >> 15;
        if (channel == 0 && pan > 0)
            return (s * (32768 - pan)) >> 15;
        return s;
    }
    // Otherwise the pan scales the volume into a gain first: volume 16384, pan 400, left give gain
    // 16184, and 1000 becomes 493.
    int gain = volume;
    if (channel == 1 && pan < 0)
        gain = ((pan + 32768) * volume) >> 15;
    if (channel == 0 && pan > 0)
        gain = ((32768 - pan) * volume) >> 15;
    return (s * gain) >> 15;
}

Resonator ResonatorFor(int rate, int frequency, int bandwidth) {
    // Tests compare coefficients exactly, so this pi and the order of operations decide whether
    // they match.
    constexpr double pi = 3.141592654;
    const double c3 = std::exp(-2.0 * pi * bandwidth / rate);
    const double c2 = -4.0 * c3 * std::cos(2.0 * pi * frequency / rate) / (1.0 + c3);
    return {std::sqrt((1.0 - c3) * ((1.0 + c3) * (1.0 + c3) - c2 * c2) / (1.0 + c3)), c2, c3};
}

int DistortSample(int s, float a) {
    // Gain 10^a, about 3.162 for a 0.5; the knee is 32768 * 10^-0.5, about 10362.
    const float g = std::pow(10.0f, a);
    const float knee = 32768.0f * std::pow(10.0f, -10.0f * 0.05f);
    const float k = knee / g;
    const auto magnitude = static_cast<float>(std::abs(s));
    float y = magnitude < k
                  ? magnitude * g
                  : knee + (100.0f - a) * 0.01f * (magnitude - k) +
                        a * 0.01f * 32700.0f * (std::sqrt((magnitude - k) / (32768.0f - k) + 0.01f) - 0.1f);
    // Held to 32767 before the sign returns, so -32768 gives -32767; zero stays zero.
    y = std::min(y, 32767.0f);
    return static_cast<int>(s > 0 ? y : -y);
}

} // namespace mixer_test
