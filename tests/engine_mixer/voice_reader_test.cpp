// The voice reader as a voice plays through the mixer: pitch steps, the wave's end, loops (also loops shorter
// than one step), the release fade, and reading that never leaves the wave and its first spare frame.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DivoDavuza/MixKernels.h"
#include "mixer_test_support.h"

namespace {

using namespace mixer_test;

// A voice on a mixer whose chain adds nothing of its own: split volume 32768 at velocity 127 and centre pan
// (exact unity), track at unity, no effects. The mix is the voice's output.
class ReaderFixture : public testing::Test {
  protected:
    std::unique_ptr<VoiceMixer> mixer = MakeMixer();

    static std::vector<SHORT> FramesOf(const std::vector<SHORT>& wave, int first, int count) {
        return {wave.begin() + first * 2, wave.begin() + (first + count) * 2};
    }
};

TEST_F(ReaderFixture, RatioOnePlaysTheWaveFramesFromFrameZero) {
    std::vector<SHORT> wave = MakeWave(3000, 1);
    Split split = MakeSplit(wave, 0);
    ASSERT_EQ(Play(*mixer, split), 0);
    EXPECT_EQ(mixer->GetVoice(0).vi_Ratio, 1.0f);
    const std::vector<SHORT> out = Render(*mixer, 2000, 333);
    EXPECT_EQ(out, FramesOf(wave, 0, 2000));
}

TEST_F(ReaderFixture, AWaveWithoutLoopPlaysToItsEndAndTheVoiceEndsAfterThatChunk) {
    std::vector<SHORT> wave = MakeWave(1000, 2);
    Split split = MakeSplit(wave, 0);
    Play(*mixer, split);
    std::vector<SHORT> chunk(10000, 123);
    mixer->MixChunk(reinterpret_cast<BYTE*>(chunk.data()), 20000);
    EXPECT_EQ(std::vector<SHORT>(chunk.begin(), chunk.begin() + 2000), FramesOf(wave, 0, 1000));
    EXPECT_TRUE(std::all_of(chunk.begin() + 2000, chunk.end(), [](SHORT s) { return s == 0; }));
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
    EXPECT_EQ(mixer->GetVoice(0).vi_Status, VOICE_STATUS_ENDED);
    EXPECT_EQ(mixer->sounding, 0);
    EXPECT_EQ(mixer->GetTrack(0).tr_Active, 0);
}

TEST_F(ReaderFixture, AVoiceEndingExactlyAtAChunkEndEndsWithThatChunk) {
    std::vector<SHORT> wave = MakeWave(1000, 3);
    Split split = MakeSplit(wave, 0);
    Play(*mixer, split);
    Render(*mixer, 1000, 1000);
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
}

TEST_F(ReaderFixture, ALoopContinuesAtItsStartFrame) {
    std::vector<SHORT> wave = MakeWave(1000, 4, 100);
    Split split = MakeSplit(wave, 0);
    SetLoop(split, 100);
    Play(*mixer, split);
    const std::vector<SHORT> out = Render(*mixer, 3000, 777);
    EXPECT_EQ(FramesOf(out, 0, 1000), FramesOf(wave, 0, 1000));
    EXPECT_EQ(FramesOf(out, 1000, 900), FramesOf(wave, 100, 900)); // the 1001st frame is frame 100
    EXPECT_EQ(FramesOf(out, 1900, 900), FramesOf(wave, 100, 900));
    EXPECT_EQ(mixer->CountActiveVoices(), 1);
}

TEST_F(ReaderFixture, ALoopStartAtTheEndOrAOneShotFlagEndsTheVoiceInstead) {
    std::vector<SHORT> wave = MakeWave(500, 5);
    Split late = MakeSplit(wave, 0);
    SetLoop(late, 500);
    Split oneShot = MakeSplit(wave, 1);
    SetLoop(oneShot, 10);
    oneShot.waveFlags |= WAVE_FLAG_ONE_SHOT;
    Play(*mixer, late);
    Play(*mixer, oneShot);
    Render(*mixer, 600, 600);
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
}

TEST_F(ReaderFixture, RatioTwoAndHalfStepThroughTheWave) {
    std::vector<SHORT> wave = MakeRampWave(400);
    Split fast = MakeSplit(wave, 0);
    fast.playMode = PLAY_MODE_FIXED;
    fast.waveRate = 88200; // ratio exactly 2
    Play(*mixer, fast);
    std::vector<SHORT> out = Render(*mixer, 3, 3);
    EXPECT_EQ(out, (std::vector<SHORT>{10, -10, 30, -30, 50, -50}));
    mixer->SilenceAllVoices(1);

    Split slow = MakeSplit(wave, 1);
    slow.playMode = PLAY_MODE_FIXED;
    slow.waveRate = 22050; // ratio exactly 0.5
    Play(*mixer, slow);
    out = Render(*mixer, 4, 4);
    // Frame 0 halfway from the voice's silent start, then every frame with a halfway frame between.
    EXPECT_EQ(out, (std::vector<SHORT>{0, 0, 0, 0, 5, -5, 10, -10}));
}

// Loops shorter than one pitch step: the reader wraps around the loop within a frame and always moves on.
TEST_F(ReaderFixture, ALoopShorterThanAStepStillProducesEveryFrame) {
    for (int loopFrames : {1, 2, 3}) {
        std::vector<SHORT> wave = MakeRampWave(50, 50 - loopFrames);
        Split split = MakeSplit(wave, static_cast<DWORD>(loopFrames));
        SetLoop(split, 50 - loopFrames);
        split.playMode = PLAY_MODE_FIXED;
        split.waveRate = 44100 * 7; // seven frames per step
        const int voice = Play(*mixer, split);
        const std::vector<SHORT> out = Render(*mixer, 20000, 5000);
        // Every frame from the first wrap on lies between the loop's smallest and largest sample.
        const SHORT low = static_cast<SHORT>((50 - loopFrames) * 10);
        for (std::size_t i = 2 * 10; i < out.size(); i += 2) {
            ASSERT_GE(out[i], low - 10) << "loop " << loopFrames << " frame " << i / 2;
            ASSERT_LE(out[i], 490) << "loop " << loopFrames << " frame " << i / 2;
        }
        EXPECT_EQ(mixer->GetVoice(static_cast<DWORD>(voice)).vi_Status, VOICE_STATUS_PLAYING);
        mixer->SilenceAllVoices(1);
    }
}

TEST_F(ReaderFixture, ASingleFrameLoopHoldsThatFrameAtAnyPitch) {
    std::vector<SHORT> wave = MakeRampWave(20, 19);
    Split split = MakeSplit(wave, 0);
    SetLoop(split, 19);
    split.playMode = PLAY_MODE_FIXED;
    split.waveRate = 44100 * 4;
    Play(*mixer, split);
    const std::vector<SHORT> out = Render(*mixer, 1000, 7);
    for (std::size_t i = 2 * 5; i < out.size(); i += 2)
        ASSERT_EQ(out[i], 190) << "frame " << i / 2;
}

// The release fade: one ramp from the release on, a = 65536 (gain 1.0), k = trunc(1 / (1 / 2000)) samples
// to zero, b from the float gain after k steps, each 16-bit sample at a successive gain.
TEST_F(ReaderFixture, ReleaseTime10FadesOverTwoThousandSamplesThenEnds) {
    std::vector<SHORT> wave(2 * 5002, 20000);
    Split split = MakeSplit(wave, 0);
    Play(*mixer, split);
    Render(*mixer, 100, 100);
    mixer->ReleaseVoice(0);
    const std::vector<SHORT> out = Render(*mixer, 1500, 173);

    const float step = static_cast<float>(-1.0 / (10 * 200.0));
    const auto k = static_cast<int>(1.0f / -step);
    const int b = static_cast<int>((1.0f + static_cast<float>(k) * step) * 65536);
    const double d = static_cast<double>(65536 - b) / k;
    const std::int64_t decrement =
        static_cast<std::int64_t>(d) * (1LL << 32) +
        static_cast<std::int64_t>((d - static_cast<double>(static_cast<std::int64_t>(d))) * 4294967296.0);
    ASSERT_GE(k, 1999);
    ASSERT_LE(k, 2000);
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t gain = ((65536LL << 32) - i * decrement) >> 32;
        const SHORT expected = i < k ? static_cast<SHORT>((20000 * gain) >> 16) : 0;
        ASSERT_EQ(out[static_cast<std::size_t>(i)], expected) << "sample " << i;
    }
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
}

TEST_F(ReaderFixture, ReleaseTimeZeroSilencesFromTheNextChunk) {
    std::vector<SHORT> wave(2 * 5002, 20000);
    Split split = MakeSplit(wave, 0);
    split.releaseTime = 0;
    Play(*mixer, split);
    Render(*mixer, 10, 10);
    mixer->ReleaseVoice(0);
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
    const std::vector<SHORT> out = Render(*mixer, 10, 10);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](SHORT s) { return s == 0; }));
}

// Wave data that ends one spare frame before an inaccessible page: a read past the first spare frame faults.
class GuardedWave {
  public:
    explicit GuardedWave(const std::vector<SHORT>& samples) {
        const std::size_t bytes = samples.size() * sizeof(SHORT);
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        dataPages_ = (bytes + page - 1) / page * page;
        length_ = dataPages_ + page;
        base_ = static_cast<BYTE*>(
            mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + dataPages_, page, PROT_NONE);
        data_ = base_ + dataPages_ - bytes;
        std::memcpy(data_, samples.data(), bytes);
    }
    ~GuardedWave() { munmap(base_, length_); }
    GuardedWave(const GuardedWave&) = delete;
    GuardedWave& operator=(const GuardedWave&) = delete;
    BYTE* data() const { return data_; }

  private:
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    std::size_t dataPages_ = 0;
    std::size_t length_ = 0;
};

// The frames a voice at its wave's own rate mixes in place are what the copying reader writes, and the voice
// moves on alike; where the reader would decide something (the end, a loop, a fade, a fraction) it declines.
TEST(MixFramesInPlace, AgreesWithTheCopyingReaderOrDeclines) {
    constexpr int kFrames = 40;
    for (const bool loops : {false, true}) {
        std::vector<SHORT> wave = MakeWave(kFrames, 5, loops ? 10 : -1);
        Split split = MakeSplit(wave, 0);
        if (loops)
            SetLoop(split, 10);
        for (const float ratio : {1.0f, 1.0001f})
            for (const DWORD fraction : {0u, 1u})
                for (const int releasing : {0, 1})
                    for (int start = 0; start <= kFrames; ++start)
                        for (int count = 1; count <= kFrames + 2; ++count) {
                            VoiceInfo voice;
                            voice.vi_Split = &split;
                            voice.vi_WaveDataSize = split.waveSize;
                            voice.vi_LoopStart = split.loopStart;
                            voice.vi_Status = VOICE_STATUS_PLAYING;
                            voice.vi_Ratio = ratio;
                            voice.vi_Releasing = releasing;
                            voice.vi_FadeSamplesLeft = 1000000;
                            voice.vi_FadeGain = std::int64_t(1) << 47;
                            voice.vi_Interp.fraction = fraction;
                            voice.vi_WaveReadPosition = static_cast<DWORD>(start) * 4;
                            VoiceInfo copied = voice;
                            std::vector<SHORT> out(static_cast<std::size_t>(count) * 2);
                            const int written =
                                ReadVoiceFrames(reinterpret_cast<BYTE*>(out.data()), &copied, count * 4);
                            // Unity volume at the centre adds the frames unchanged onto zeros.
                            std::vector<SHORT> mixed(out.size());
                            const bool inPlace =
                                MixFramesInPlace(&voice, count * 4, mixed.data(), kMixVolumeUnity, 0);
                            const bool expected =
                                ratio == 1.0f && fraction == 0 && releasing == 0 && start + count < kFrames;
                            ASSERT_EQ(inPlace, expected)
                                << "start " << start << " count " << count << " ratio " << ratio;
                            if (!inPlace) {
                                EXPECT_EQ(mixed, std::vector<SHORT>(out.size()));
                                continue;
                            }
                            ASSERT_EQ(written, count * 4);
                            EXPECT_EQ(mixed, out);
                            EXPECT_EQ(voice.vi_WaveReadPosition, copied.vi_WaveReadPosition);
                            EXPECT_EQ(voice.vi_Status, copied.vi_Status);
                            EXPECT_EQ(voice.vi_Interp.fraction, copied.vi_Interp.fraction);
                            EXPECT_EQ(voice.vi_Interp.previous[0], copied.vi_Interp.previous[0]);
                            EXPECT_EQ(voice.vi_Interp.previous[1], copied.vi_Interp.previous[1]);
                        }
    }
}

TEST(VoiceReaderBounds, NeverReadsPastTheFirstSpareFrameAtAnyPitchLoopOrChunking) {
    auto mixer = MakeMixer();
    Lcg random(99);
    for (int run = 0; run < 1500; ++run) {
        const int frames = random.Range(1, 300);
        const bool loops = random.Range(0, 1) == 1;
        const int loopFrame = loops ? random.Range(0, frames - 1) : -1;
        std::vector<SHORT> samples = MakeWave(frames, static_cast<std::uint32_t>(run), loopFrame);
        samples.resize(samples.size() - 2); // keep one spare frame only
        GuardedWave guarded(samples);
        std::vector<SHORT> unused;
        Split split = MakeSplit(unused = samples, 0);
        split.waveData = guarded.data();
        split.waveSize = static_cast<DWORD>(frames) * 4;
        split.playMode = PLAY_MODE_FIXED;
        split.tune = random.Range(-24, 24);
        if (loops)
            SetLoop(split, loopFrame);
        Play(*mixer, split);
        for (int chunk = 0; chunk < 40 && mixer->CountActiveVoices() > 0; ++chunk) {
            std::vector<SHORT> out(static_cast<std::size_t>(random.Range(1, 300)) * 2);
            mixer->MixChunk(reinterpret_cast<BYTE*>(out.data()), static_cast<int>(out.size() * 2));
        }
        mixer->SilenceAllVoices(1);
    }
}

} // namespace
