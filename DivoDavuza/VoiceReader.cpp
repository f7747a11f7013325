// The voice reader: a voice's frames from its split's wave in 16.16 steps, with loop wrap and end, and its
// release fade. Render thread, inside MixChunk (engine lock).
//
// Every decision is taken per output frame (does this frame's position pass the wave's last frame?) and the
// release fade is one ramp from the release on, so a voice sounds the same however MixChunk cuts it up.
#include "DivoDavuza/VoiceReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "DivoDavuza/MixKernels.h"
#include "DivoDavuza/Split.h"

namespace {

constexpr std::uint64_t kUnit = 65536; // one frame in 16.16
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// The frames of the wave a voice plays: frames 0 .. endFrame - 1, the spare frame at endFrame.
struct WaveFrames {
    const SHORT* data = nullptr;
    std::uint64_t endFrame = 0;
    std::uint64_t loopFrame = 0;
    bool loops = false;
};

WaveFrames FramesOf(const VoiceInfo& voice) {
    const Split& split = *voice.vi_Split;
    WaveFrames wave;
    wave.data = reinterpret_cast<const SHORT*>(split.waveData);
    wave.endFrame = wave.data != nullptr ? voice.vi_WaveDataSize / kWaveFrameBytes : 0;
    wave.loopFrame = voice.vi_LoopStart / kWaveFrameBytes;
    wave.loops = (split.waveFlags & WAVE_FLAG_LOOP) != 0 && (split.waveFlags & WAVE_FLAG_ONE_SHOT) == 0 &&
                 wave.loopFrame < wave.endFrame;
    return wave;
}

// trunc(vi_Ratio * 65536); the mixer keeps the ratio within 1/65536 .. kVoiceRatioMax.
DWORD StepOf(const VoiceInfo& voice) {
    const float ratio = std::clamp(voice.vi_Ratio, 0.0f, kVoiceRatioMax); // a NaN ratio gives 0 here
    return static_cast<DWORD>(ratio * 65536.0f);
}

// How many frames, from source frame `frame` and `fraction`, keep their position within the wave (the last
// one may sit exactly on the end frame); just `wanted` when at least that many fit, and kUnbounded when the
// reader does not move.
std::uint64_t FramesBeforeEnd(std::uint64_t frame, DWORD fraction, DWORD step, std::uint64_t endFrame,
                              std::uint64_t wanted = 0) {
    const std::uint64_t position = frame * kUnit + fraction;
    const std::uint64_t limit = endFrame * kUnit;
    if (position + step > limit)
        return 0;
    if (step == 0)
        return kUnbounded;
    if (wanted != 0 && wanted * step <= limit - position) // the common case, without a division
        return wanted;
    return (limit - position) / step;
}

// One frame of a loop shorter than a step: the position wraps around the loop as often as it must, so the
// reader always moves on.
void ReadFrameOfShortLoop(SHORT* out, VoiceInfo& voice, const WaveFrames& wave, DWORD step) {
    VoiceInterp& interp = voice.vi_Interp;
    const std::uint64_t loopStart = wave.loopFrame * kUnit;
    const std::uint64_t loopLength = (wave.endFrame - wave.loopFrame) * kUnit;
    const std::uint64_t position = loopStart + (interp.fraction + step) % loopLength;
    const std::uint64_t frame = position / kUnit;
    const std::uint64_t before = frame > wave.loopFrame ? frame - 1 : wave.endFrame - 1;
    interp.fraction = static_cast<DWORD>(position % kUnit);
    interp.previous[0] = wave.data[2 * before];
    interp.previous[1] = wave.data[2 * before + 1];
    const std::int64_t weight = interp.fraction;
    for (int channel = 0; channel < 2; ++channel) {
        const int left = interp.previous[channel];
        out[channel] = static_cast<SHORT>(left + (((wave.data[2 * frame + channel] - left) * weight) >> 16));
    }
    voice.vi_WaveReadPosition = static_cast<DWORD>(frame * kWaveFrameBytes);
}

} // namespace

void ReadVoiceWave(BYTE* dest, VoiceInfo* voice, int bytes) {
    ReadVoiceFrames(dest, voice, bytes);
}

int ReadVoiceFrames(BYTE* dest, VoiceInfo* voice, int bytes) {
    if (voice->vi_Split == nullptr || bytes < 1 || bytes % 4 != 0)
        return 0;
    const WaveFrames wave = FramesOf(*voice);
    const DWORD step = StepOf(*voice);
    VoiceInterp& interp = voice->vi_Interp;
    auto* out = reinterpret_cast<SHORT*>(dest);
    const auto written = [&] { return static_cast<int>(reinterpret_cast<BYTE*>(out) - dest); };
    std::uint64_t frames = static_cast<std::uint64_t>(bytes) / 4;
    while (voice->vi_Status == VOICE_STATUS_PLAYING) {
        const std::uint64_t frame = voice->vi_WaveReadPosition / kWaveFrameBytes;
        const std::uint64_t fit = FramesBeforeEnd(frame, interp.fraction, step, wave.endFrame, frames);
        if (fit > 0) {
            if (frames == 0)
                return written();
            const auto count = static_cast<int>(std::min(fit, frames));
            interp.source = wave.data + 2 * frame;
            interp.destination = out;
            InterpolateFrames(&interp, 2 * count, step);
            voice->vi_WaveReadPosition =
                static_cast<DWORD>((interp.source - wave.data) / 2 * kWaveFrameBytes);
            FadeRelease(out, 2 * count, voice);
            out += 2 * count;
            frames -= static_cast<std::uint64_t>(count);
            continue;
        }
        // The next frame would pass the wave's end: the voice ends right after its last frame, or wraps to
        // the loop start with that next frame.
        if (!wave.loops) {
            voice->vi_Status = VOICE_STATUS_ENDING_START;
            return written();
        }
        if (frames == 0)
            return written();
        voice->vi_WaveReadPosition = static_cast<DWORD>(wave.loopFrame * kWaveFrameBytes);
        if (FramesBeforeEnd(wave.loopFrame, interp.fraction, step, wave.endFrame) == 0) {
            ReadFrameOfShortLoop(out, *voice, wave, step);
            FadeRelease(out, 2, voice);
            out += 2;
            frames -= 1;
        }
    }
    return written();
}

bool MixFramesInPlace(VoiceInfo* voice, int bytes, SHORT* dst, int volume, int pan) {
    if (voice->vi_Status != VOICE_STATUS_PLAYING || voice->vi_Releasing != 0 || voice->vi_Split == nullptr ||
        bytes < 1 || bytes % 4 != 0 || voice->vi_Interp.fraction != 0)
        return false;
    const WaveFrames wave = FramesOf(*voice);
    if (wave.data == nullptr || StepOf(*voice) != kUnit)
        return false;
    const std::uint64_t frame = voice->vi_WaveReadPosition / kWaveFrameBytes;
    const std::uint64_t frames = static_cast<std::uint64_t>(bytes) / 4;
    // Strictly before the end: the reader would also decide nothing about the end in this call.
    if (frame + frames >= wave.endFrame)
        return false;
    const SHORT* first = wave.data + 2 * frame;
    MixStereo(first, dst, bytes / 2, volume, pan);
    // The last frame is read after the mix, which has brought it into the cache.
    const SHORT* last = first + 2 * (frames - 1);
    VoiceInterp& interp = voice->vi_Interp;
    interp.previous[0] = last[0];
    interp.previous[1] = last[1];
    interp.source = last + 2;
    voice->vi_WaveReadPosition = static_cast<DWORD>((frame + frames) * kWaveFrameBytes);
    return true;
}

void StartReleaseFade(VoiceInfo* voice) {
    const float gain = voice->vi_ReleaseGain;
    const float step = voice->vi_ReleaseStep;
    voice->vi_FadeStartGain = gain;
    voice->vi_FadeSamplesDone = 0;
    voice->vi_FadeSamplesLeft = 0;
    if (!(gain > 0.0f) || !(step < 0.0f))
        return;
    // The samples left until the gain reaches 0, as one ramp from a to b.
    const float left = std::min(gain / -step, static_cast<float>(std::numeric_limits<int>::max() / 2));
    const auto samples = static_cast<int>(left);
    if (samples <= 0)
        return;
    const auto startGain = static_cast<int>(gain * 65536);
    const float endGain = gain + static_cast<float>(samples) * step;
    voice->vi_FadeGain = static_cast<std::int64_t>(startGain) * static_cast<std::int64_t>(kUnit * kUnit);
    voice->vi_FadeDecrement = FadeDecrement(startGain, static_cast<int>(endGain * 65536), samples);
    voice->vi_FadeSamplesLeft = samples;
}

void FadeRelease(SHORT* data, int samples, VoiceInfo* voice) {
    if (samples <= 0 || voice->vi_Releasing == 0)
        return;
    const auto faded = static_cast<int>(std::min<std::int64_t>(samples, voice->vi_FadeSamplesLeft));
    if (faded > 0) {
        voice->vi_FadeGain = ScaleByFallingGain(data, faded, voice->vi_FadeGain, voice->vi_FadeDecrement);
        voice->vi_FadeSamplesLeft -= faded;
        voice->vi_FadeSamplesDone += static_cast<DWORD>(faded);
        voice->vi_ReleaseGain =
            voice->vi_FadeStartGain + static_cast<float>(voice->vi_FadeSamplesDone) * voice->vi_ReleaseStep;
        data += faded;
        samples -= faded;
    }
    if (samples > 0) {
        std::memset(data, 0, static_cast<std::size_t>(samples) * sizeof(SHORT));
        voice->vi_ReleaseGain = 0.0f;
        voice->vi_Status = VOICE_STATUS_ENDING_START;
    }
}
