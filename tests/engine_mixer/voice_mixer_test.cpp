// The voice mixer's operations: voice start (pitch, volume, track), voice allocation and release, the note
// serial check, the track effect accessors, failed set-up, and a randomised run with hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/MixKernels.h"
#include "mixer_test_support.h"
#include "platform/memory.h"
#include "platform/msgbox.h"

namespace {

using namespace mixer_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Each test gets a fresh mixer, a 4000-frame wave and split 3 on track 3; members are initialised
// in declaration order, so wave exists before split takes a pointer into it.
class MixerFixture : public testing::Test {
  protected:
    std::unique_ptr<VoiceMixer> mixer = MakeMixer();
    std::vector<SHORT> wave = MakeWave(4000, 5);
    Split split = MakeSplit(wave, 3);
};

using casenames::PrintTo;

struct PitchCase {
    std::string name;
    DWORD playMode;
    DWORD waveFlags;
    int key; // root key 60
    double tune;
    double secondTune;
    DWORD waveRate;
    float ratio;
};

class KeyboardPlayWavePitch : public MixerFixture, public testing::WithParamInterface<PitchCase> {};

// Voice 0 because the mixer is empty and the first free voice is taken.
TEST_P(KeyboardPlayWavePitch, SetsTheRatio) {
    const PitchCase& c = GetParam();
    split.playMode = c.playMode;
    split.waveFlags = c.waveFlags;
    split.tune = c.tune;
    split.secondTune = c.secondTune;
    split.waveRate = c.waveRate;
    const int voice = Play(*mixer, split, static_cast<DWORD>(c.key));
    ASSERT_EQ(voice, 0);
    EXPECT_EQ(mixer->GetVoice(0).vi_Ratio, c.ratio);
}

// 1.059463 to the semitone offset, times the wave rate, truncated to whole hertz, then divided by
// the 44100 output rate; 12 semitones give 88199 / 44100, just below two.
float Tuned(double semitones, double rate) {
    return static_cast<float>(std::trunc(std::pow(1.059463, semitones) * rate) / 44100);
}

// Mode 1 adds key - root + tune + secondTune (55 - 60 + 0.5 - 1.25 = -5.75); mode 2 uses tune
// alone without the truncation, and stays at 1 with key tracking off; other modes stay at 1; a NaN
// tune plays at the wave's pitch, and overflow or a zero rate is held to kVoiceRatioMax or
// kVoiceRatioMin.
INSTANTIATE_TEST_SUITE_P(
    Modes, KeyboardPlayWavePitch,
    testing::Values(
        PitchCase{"TunedAtTheRootKeyIsExactlyOne", 1, 0, 60, 0, 0, 44100, 1.0f},
        PitchCase{"TunedOctaveUpIsJustBelowTwo", 1, 0, 72, 0, 0, 44100, static_cast<float>(88199.0 / 44100)},
        PitchCase{"TunedAddsBothTunesToTheKey", 1, 0, 55, 0.5, -1.25, 32000, Tuned(-5.75, 32000)},
        PitchCase{"FixedFollowsTheTuneOnly", 2, 0, 90, -7.0, 3.0, 44100,
                  static_cast<float>(std::pow(1.059463, -7.0) * 44100 / 44100)},
        PitchCase{"FixedWithoutKeyTrackingStaysOne", 2, WAVE_FLAG_NO_KEY_TRACKING, 90, 5.0, 0, 22050, 1.0f},
        PitchCase{"AnotherPlayModeStaysOne", 7, 0, 90, 5.0, 0, 22050, 1.0f},
        PitchCase{"NotANumberTunePlaysAtTheWavesPitch", 1, 0, 60, kNaN, 0, 44100, 1.0f},
        PitchCase{"HugeTuneIsHeldToTheLargestStep", 1, 0, 60, 1e300, 0, 44100, kVoiceRatioMax},
        PitchCase{"HugelyNegativeTuneIsHeldToTheSmallestStep", 2, 0, 60, -1e6, 0, 44100, kVoiceRatioMin},
        PitchCase{"ZeroWaveRateIsHeldToTheSmallestStep", 1, 0, 60, 0, 0, 0, kVoiceRatioMin}),
    [](const testing::TestParamInfo<PitchCase>& info) { return info.param.name; });

struct VolumeCase {
    std::string name;
    int volume;
    DWORD velocity;
    int effective;
};

class KeyboardPlayWaveVolume : public MixerFixture, public testing::WithParamInterface<VolumeCase> {};

// The voice starts at its target volume, and the split records the same value.
TEST_P(KeyboardPlayWaveVolume, ScalesTheSplitVolumeByVelocity) {
    const VolumeCase& c = GetParam();
    split.volume = c.volume;
    Play(*mixer, split, 60, c.velocity);
    EXPECT_EQ(mixer->GetVoice(0).vi_Volume, c.effective);
    EXPECT_EQ(mixer->GetVoice(0).vi_TargetVolume, c.effective);
    EXPECT_EQ(split.effectiveVolume, c.effective);
}

// effective = volume - (127 - velocity) * volume / 127 in integers: velocity 64 gives 32768 -
// 2064384 / 127 = 32768 - 16254 = 16514; velocities above 127 count as full, only the low byte
// counts (0x140 is 64), and the stored volume is held to 0..32768.
INSTANTIATE_TEST_SUITE_P(Velocities, KeyboardPlayWaveVolume,
                         testing::Values(VolumeCase{"FullVelocityKeepsTheVolume", 32768, 127, 32768},
                                         VolumeCase{"Velocity64", 32768, 64, 16514},
                                         VolumeCase{"VelocityZeroIsSilent", 32768, 0, 0},
                                         VolumeCase{"HalfVolume", 16384, 100, 16384 - 27 * 16384 / 127},
                                         VolumeCase{"VelocityAboveMidiIsFull", 20000, 255, 20000},
                                         VolumeCase{"OnlyTheLowByteOfTheVelocityCounts", 20000, 0x100 + 64,
                                                    20000 - 63 * 20000 / 127},
                                         VolumeCase{"StoredVolumeTooLarge", kIntMax, 127, 32768},
                                         VolumeCase{"StoredVolumeNegative", -5, 127, 0}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

TEST_F(MixerFixture, VoicesPlayOnTheirSplitsTrackOrTheNearestOne) {
    // Track fields outside the 16 tracks go to the nearest one: 20 and kIntMax to 15, negatives to
    // 0.
    const std::pair<int, DWORD> cases[] = {{3, 3}, {20, 15}, {15, 15}, {-3, 0}, {kIntMin, 0}, {kIntMax, 15}};
    for (const auto& [field, track] : cases) {
        split.mixerTrack = field;
        const int voice = Play(*mixer, split);
        EXPECT_EQ(mixer->GetVoice(static_cast<DWORD>(voice)).vi_Track, track) << "field " << field;
        EXPECT_EQ(mixer->GetTrack(track).tr_Active, 1);
        // Stopping at once returns the track's count and flag to zero before the next case.
        mixer->SilenceAllVoices(1);
        EXPECT_EQ(mixer->GetTrack(track).tr_Active, 0);
        EXPECT_EQ(mixer->GetTrack(track).tr_VoiceCount, 0);
    }
}

TEST_F(MixerFixture, WithAllVoicesSoundingAFurtherNoteIsNotPlayedAndCutsNothing) {
    // Keys 40 to 79 repeat, so voices 0 to 63 are all taken.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(Play(*mixer, split, static_cast<DWORD>(40 + i % 40)), i);
    // Recognisable lastVoice and output values show the refused note changes neither, and no
    // sounding voice is taken over.
    split.lastVoice = 5;
    SHORT voiceOut = 1234;
    mixer->KeyboardPlayWave(&split, &voiceOut, 60, 127, 1);
    EXPECT_EQ(voiceOut, 1234);
    EXPECT_EQ(split.lastVoice, 5);
    EXPECT_EQ(mixer->CountActiveVoices(), 64);
    for (DWORD i = 0; i < 64; ++i)
        EXPECT_EQ(mixer->GetVoice(i).vi_Key, 40 + i % 40);
    EXPECT_EQ(mixer->GetTrack(3).tr_VoiceCount, 64);
}

TEST_F(MixerFixture, StartingAVoiceRecordsItInTheSplit) {
    // Set so the test can see that starting a voice clears it.
    split.startPending = 1;
    SetLoop(split, 12);
    Play(*mixer, split, 61);
    const int second = Play(*mixer, split, 62);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(split.lastVoice, 1);
    EXPECT_EQ(split.startPending, 0u);
    const VoiceInfo& voice = mixer->GetVoice(1);
    EXPECT_EQ(voice.vi_Split, &split);
    EXPECT_EQ(voice.vi_Key, 62u);
    // Loop frame 12 at 4 bytes a frame gives 48; the 4000-frame wave is 16000 bytes.
    EXPECT_EQ(voice.vi_LoopStart, 48u);
    EXPECT_EQ(voice.vi_WaveDataSize, 16000u);
    EXPECT_EQ(voice.vi_Status, VOICE_STATUS_PLAYING);
    EXPECT_EQ(mixer->GetVoiceSplit(1), &split);
    // Voice 2 was never started, so it has no split.
    EXPECT_EQ(mixer->GetVoiceSplit(2), nullptr);
}

TEST_F(MixerFixture, ReleasingAnEndedVoiceChangesNothingAndCountsNeverGoNegative) {
    // Release time 0 ends the voice at once instead of fading.
    split.releaseTime = 0;
    Play(*mixer, split);
    mixer->ReleaseVoice(0);
    EXPECT_EQ(mixer->GetVoice(0).vi_Status, VOICE_STATUS_ENDED);
    // A second release of the ended voice, index 64 (one past the 64 voices) and 0xFFFFFFFF must
    // all leave the counts at zero rather than below.
    mixer->ReleaseVoice(0);
    mixer->ReleaseVoice(64);
    mixer->ReleaseVoice(0xFFFFFFFFu);
    EXPECT_EQ(mixer->GetTrack(3).tr_VoiceCount, 0);
    EXPECT_EQ(mixer->GetTrack(3).tr_Active, 0);
}

TEST_F(MixerFixture, SilencingReleasesWithAFadeOrStopsAtOnce) {
    Play(*mixer, split);
    Play(*mixer, split);
    // Silencing clears VOICE_FLAG_NOTE from the split's voice flags but keeps VOICE_FLAG_TRIGGER.
    split.voiceFlags = VOICE_FLAG_NOTE | VOICE_FLAG_TRIGGER;
    // Argument 0 releases with the split's fade instead of stopping the voices.
    mixer->SilenceAllVoices(0);
    EXPECT_EQ(mixer->CountActiveVoices(), 2);
    EXPECT_EQ(mixer->GetVoice(0).vi_Releasing, 1);
    EXPECT_EQ(split.voiceFlags, VOICE_FLAG_TRIGGER);
    Render(*mixer, 500, 500);
    EXPECT_EQ(mixer->CountActiveVoices(), 2); // still fading: 2000 samples are 1000 frames
    // 500 + 600 = 1100 frames have now passed, so both fades have finished.
    Render(*mixer, 600, 600);
    EXPECT_EQ(mixer->CountActiveVoices(), 0);

    Play(*mixer, split);
    std::vector<SHORT> other = MakeWave(100, 6);
    Split otherSplit = MakeSplit(other, 4);
    Play(*mixer, otherSplit);
    // Only split's voice 0 stops, at once; otherSplit's voice 1 plays on.
    mixer->ReleaseSplitVoices(&split, 1);
    EXPECT_EQ(mixer->CountActiveVoices(), 1);
    EXPECT_EQ(mixer->GetVoiceSplit(1), &otherSplit);
    mixer->SilenceAllVoices(1);
    EXPECT_EQ(mixer->CountActiveVoices(), 0);
}

TEST_F(MixerFixture, ANoteOffNeverReleasesAVoiceGivenToAnotherNote) {
    std::vector<SHORT> shortWave = MakeWave(50, 8);
    Split oneShot = MakeSplit(shortWave, 1);
    const int first = Play(*mixer, oneShot);
    const DWORD firstSerial = mixer->GetVoiceSerial(static_cast<DWORD>(first));
    // The 50-frame one-shot ends within the 100 rendered frames, so its voice is free and the next
    // Play reuses it.
    Render(*mixer, 100, 100); // the one-shot plays out and frees its voice
    const int second = Play(*mixer, split);
    ASSERT_EQ(second, first);
    const DWORD secondSerial = mixer->GetVoiceSerial(static_cast<DWORD>(second));
    // Each start gives the voice a new, non-zero serial, so a note-off can tell whether the voice
    // still plays its note.
    EXPECT_NE(firstSerial, secondSerial);
    EXPECT_NE(secondSerial, 0u);

    // The old serial no longer matches, so this release is ignored.
    mixer->ReleaseVoice(static_cast<DWORD>(first), firstSerial); // the first note's late note-off
    EXPECT_EQ(mixer->GetVoice(static_cast<DWORD>(second)).vi_Releasing, 0);
    mixer->ReleaseVoice(static_cast<DWORD>(second), secondSerial);
    EXPECT_EQ(mixer->GetVoice(static_cast<DWORD>(second)).vi_Releasing, 1);
    // An index beyond the voices answers serial 0.
    EXPECT_EQ(mixer->GetVoiceSerial(64), 0u);
}

TEST_F(MixerFixture, RetuneAndVolumeFollowTheSplitAtOnce) {
    split.playMode = PLAY_MODE_FIXED;
    // Key 64 at velocity 100: four semitones above the root, and the volume scaled by 127 - 100 =
    // 27.
    Play(*mixer, split, 64, 100);
    split.tune = 12.0;
    split.secondTune = 0.5;
    mixer->RetuneSplitVoices(3);
    // Every play mode follows the key as a tuned voice does, without the truncation.
    EXPECT_EQ(mixer->GetVoice(0).vi_Ratio,
              static_cast<float>(std::pow(1.059463, 4 + 0.5 + 12.0) * 44100 / 44100));
    split.volume = 16384;
    mixer->UpdateSplitVoiceVolume(3);
    EXPECT_EQ(mixer->GetVoice(0).vi_Volume, 16384 - 27 * 16384 / 127);
    // Split number 4 has no voices here.
    mixer->RetuneSplitVoices(4); // another split: nothing changes
    mixer->UpdateSplitVoiceVolume(4);
    EXPECT_EQ(mixer->GetVoice(0).vi_Volume, 16384 - 27 * 16384 / 127);
}

TEST_F(MixerFixture, TrackEffectAccessorsHoldValuesToTheirRangesAndFollowTheVoicesTrack) {
    // Values are held to their ranges: cutoff 0..16384, resonance NaN or 0 to 1.0f and large to
    // 32.0f, distortion 0..16384; the kIntMax distortion read back on track 15 shows an
    // out-of-range track number reaches the nearest track.
    mixer->SetTrackCutoff(2, 9000);
    EXPECT_EQ(mixer->GetTrackCutoff(2), 9000);
    mixer->SetTrackCutoff(2, -1);
    EXPECT_EQ(mixer->GetTrackCutoff(2), 0);
    mixer->SetTrackCutoff(20, 99999);
    EXPECT_EQ(mixer->GetTrackCutoff(15), 16384);
    mixer->SetTrackResonance(-4, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mixer->GetTrackResonance(0), 1.0f);
    mixer->SetTrackResonance(1, 0.0f);
    EXPECT_EQ(mixer->GetTrackResonance(1), 1.0f);
    mixer->SetTrackResonance(1, 1e9f);
    EXPECT_EQ(mixer->GetTrackResonance(1), 32.0f);
    mixer->SetTrackResonance(1, 7.5f);
    EXPECT_EQ(mixer->GetTrackResonance(1), 7.5f);
    mixer->SetTrackDistortion(kIntMax, kIntMax);
    EXPECT_EQ(mixer->GetTrackDistortion(15), 16384);
    mixer->SetTrackDistortion(3, -100);
    EXPECT_EQ(mixer->GetTrackDistortion(3), 0);
}

TEST_F(MixerFixture, AChunkAfterTheLastVoiceEndedClearsTheSoundingFlag) {
    split.releaseTime = 1;
    Play(*mixer, split);
    Render(*mixer, 100, 100);
    EXPECT_EQ(mixer->sounding, 1);
    mixer->ReleaseVoice(0);
    Render(*mixer, 50, 50); // 200 samples of fade
    // 50 frames are 100 samples, half of the fade, so the mixer still sounds.
    EXPECT_EQ(mixer->sounding, 1);
    Render(*mixer, 200, 200);
    EXPECT_EQ(mixer->sounding, 0);
}

TEST(MixerSetUp, MoreThanSixteenTracksAreRefused) {
    VoiceMixer mixer;
    // Refused with 0 and no tracks set up; the 16-track call after it still succeeds.
    EXPECT_EQ(mixer.InitTracksAndVoices(17, 20000), 0);
    EXPECT_EQ(mixer.GetTrackCount(), 0u);
    EXPECT_EQ(mixer.InitTracksAndVoices(16, 20000), 1);
    EXPECT_EQ(mixer.GetTrackCount(), 16u);
    EXPECT_EQ(mixer.GetTrack(15).tr_Index, 15u);
    EXPECT_EQ(mixer.GetTrack(15).tr_BufferSize, 20000u);
    // Voice numbers run to 63, so 64 voices exist.
    EXPECT_EQ(mixer.GetVoice(63).vi_Index, 63u);
}

// Message boxes are answered and counted while a test runs.
class CountMessageBoxes {
  public:
    // Installs a handler that records each text and answers IDOK, keeping the handler it replaced;
    // the lambda captures this, so the object must stay where it was made.
    CountMessageBoxes() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return IDOK;
        });
    }
    // Puts the previous handler back so later tests see the usual one.
    ~CountMessageBoxes() { platform::SetMessageBoxHandler(previous_); }
    std::vector<std::string> texts;

  private:
    platform::MessageBoxHandler previous_;
};

// A mixer whose buffers could not be allocated takes notes and renders without touching a missing buffer.
TEST(MixerSetUp, FailedBuffersLeaveAMixerThatPlaysNothing) {
    CountMessageBoxes boxes;
    std::vector<SHORT> wave = MakeWave(1000, 1);
    Split split = MakeSplit(wave, 0);
    // Attempt 0 never sets up tracks; attempt 1 calls InitTracksAndVoices with the global memory
    // limit at 1000 bytes so the buffers cannot be allocated, and the old limit is put back at
    // once so later allocations are not limited.
    for (int attempt = 0; attempt < 2; ++attempt) {
        VoiceMixer mixer;
        if (attempt == 1) {
            const std::size_t previous = platform::SetGlobalMemoryLimit(1000);
            EXPECT_EQ(mixer.InitTracksAndVoices(16, 20000), 0);
            platform::SetGlobalMemoryLimit(previous);
        }
        EXPECT_EQ(mixer.GetTrackCount(), 0u);
        SHORT voice = -1;
        mixer.KeyboardPlayWave(&split, &voice, 60, 127, 1);
        EXPECT_EQ(voice, -1);
        mixer.SetTrackCutoff(0, 100);
        // The change is ignored on a mixer without tracks, so the reading stays at 16384.
        EXPECT_EQ(mixer.GetTrackCutoff(0), 16384);
        // Prefilled with 7 so the zeros MixChunk writes are visible.
        std::vector<SHORT> out(200, 7);
        EXPECT_EQ(mixer.MixChunk(reinterpret_cast<BYTE*>(out.data()), 400), 1);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](SHORT s) { return s == 0; }));
        EXPECT_EQ(mixer.sounding, 0);
        mixer.SilenceAllVoices(1);
    }
    EXPECT_FALSE(boxes.texts.empty()); // the allocator reported the failure
}

TEST(MixerSetUp, TheOutputFormatIsFixedAndAFailedBlockIsReported) {
    CountMessageBoxes boxes;
    VoiceMixer mixer;
    // A zeroed PCMWAVEFORMAT is accepted, as the output format is fixed.
    EXPECT_EQ(mixer.SetOutputFormat(0, PCMWAVEFORMAT{}), 1);
    // A 4-byte limit makes the next block allocation fail, reported with exactly one message box.
    const std::size_t previous = platform::SetGlobalMemoryLimit(4);
    EXPECT_EQ(mixer.SetOutputFormat(0, PCMWAVEFORMAT{}), 0);
    platform::SetGlobalMemoryLimit(previous);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot allocate enough memory for the list!");
}

// Chunks of every size, odd byte counts, chunks beyond the work buffers and null output: all safe.
TEST_F(MixerFixture, ChunksOfAnySizeAreMixedSafely) {
    // Looping from frame 0 keeps the voice sounding through every chunk, so each one has something
    // to mix.
    SetLoop(split, 0);
    Play(*mixer, split);
    // Empty, odd counts, one frame, exactly the 20000-byte buffer, one frame over, far over, and
    // negative.
    for (int bytes : {0, 1, 3, 5, 4, 20000, 20004, 50002, -8}) {
        // Room for bytes even when odd, and at least one short for zero and the negative size.
        std::vector<SHORT> out(static_cast<std::size_t>(std::max(bytes, 0) / 2 + 1), 99);
        EXPECT_EQ(mixer->MixChunk(reinterpret_cast<BYTE*>(out.data()), bytes), 1);
        const BYTE* written = reinterpret_cast<const BYTE*>(out.data());
        // Only the bytes after the last whole 4-byte frame; for -8 the start is not below -8, so
        // nothing is checked.
        for (int i = bytes & ~3; i < bytes; ++i)
            EXPECT_EQ(written[i], 0) << "a partial frame is left zero, byte " << i << " of " << bytes;
    }
    // A null output is accepted and the voice keeps playing.
    EXPECT_EQ(mixer->MixChunk(nullptr, 400), 1);
    EXPECT_EQ(mixer->CountActiveVoices(), 1);
}

// Random notes, releases, retunes and parameter changes with values no editor would send; under the
// sanitizers any overflow, out-of-range index, division by zero or NaN conversion fails the run.
TEST(MixerStress, HostileValuesNeverBreakTheMixer) {
    auto mixer = MakeMixer();
    Lcg random(4242);
    std::vector<std::vector<SHORT>> waves;
    std::vector<Split> splits;
    // Waves of 0 to 3000 frames, so some splits have no samples; every wave is made before any
    // split takes a pointer into one.
    for (int i = 0; i < 16; ++i)
        waves.push_back(MakeWave(random.Range(0, 3000), static_cast<std::uint32_t>(i)));
    for (int i = 0; i < 16; ++i)
        splits.push_back(MakeSplit(waves[static_cast<std::size_t>(i)], static_cast<DWORD>(i)));
    const int ints[] = {kIntMin, -100000, -1, 0, 1, 7, 127, 400, 800, 16384, 32767, 32768, 70000, kIntMax};
    const double doubles[] = {
        kNaN,  -std::numeric_limits<double>::infinity(), -1e300, -200, -24, -0.5, 0, 0.5, 24, 200,
        1e300, std::numeric_limits<double>::infinity()};
    const float floats[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 0.5f, 1.0f, 32.0f, 1e30f};
    auto anyInt = [&] { return ints[random.Next() % std::size(ints)]; };
    for (Split& s : splits) {
        s.volume = anyInt();
        s.pan = anyInt();
        s.releaseTime = anyInt();
        s.mixerTrack = anyInt();
        s.rootKey = anyInt();
        s.tune = doubles[random.Next() % std::size(doubles)];
        s.secondTune = doubles[random.Next() % std::size(doubles)];
        s.waveRate = static_cast<DWORD>(anyInt());
        s.playMode = static_cast<DWORD>(random.Range(0, 3));
        s.waveFlags = random.Next() & (WAVE_FLAG_LOOP | WAVE_FLAG_NO_KEY_TRACKING | WAVE_FLAG_ONE_SHOT);
        // The added 0..3 gives loop starts that are not on a 4-byte frame boundary.
        s.loopStart = static_cast<DWORD>(anyInt()) + static_cast<DWORD>(random.Range(0, 3));
    }
    for (int step = 0; step < 3000; ++step) {
        Split& s = splits[random.Next() % splits.size()];
        // Of ten outcomes, three start a note, one each releases, silences, retunes, changes track
        // effects and restores a track, and two mix a chunk.
        switch (random.Range(0, 9)) {
        case 0:
        case 1:
        case 2:
            // A null voice output, with any key and velocity.
            mixer->KeyboardPlayWave(&s, nullptr, random.Next(), random.Next(), 1);
            break;
        case 3:
            // Numbers 64 to 69 lie beyond the 64 voices.
            mixer->ReleaseVoice(random.Next() % 70);
            break;
        case 4:
            mixer->SilenceAllVoices(random.Range(0, 1));
            break;
        case 5:
            s.tune = doubles[random.Next() % std::size(doubles)];
            mixer->RetuneSplitVoices(s.number);
            s.volume = anyInt();
            mixer->UpdateSplitVoiceVolume(s.number);
            break;
        case 6:
            mixer->SetTrackCutoff(anyInt(), anyInt());
            mixer->SetTrackResonance(anyInt(), floats[random.Next() % std::size(floats)]);
            mixer->SetTrackDistortion(anyInt(), anyInt());
            break;
        case 7: {
            MixTrack stored;
            stored.tr_Volume = anyInt();
            stored.tr_Cutoff = anyInt();
            stored.tr_LastCutoff = anyInt();
            stored.tr_Q = floats[random.Next() % std::size(floats)];
            stored.tr_Distortion = anyInt();
            stored.tr_LastDistortion = anyInt();
            // Track 16 is one past the last.
            mixer->RestoreTrack(random.Next() % 17, stored);
            break;
        }
        default: {
            // Up to 6000 frames, beyond the 5000 frames a 20000-byte buffer holds.
            std::vector<SHORT> out(static_cast<std::size_t>(random.Range(0, 6000)) * 2);
            mixer->MixChunk(reinterpret_cast<BYTE*>(out.data()), static_cast<int>(out.size() * 2));
            break;
        }
        }
        // The track bookkeeping always agrees with the voices.
        for (DWORD t = 0; t < mixer->GetTrackCount(); ++t) {
            int active = 0;
            for (DWORD v = 0; v < kMixerVoiceCount; ++v)
                active += mixer->GetVoice(v).vi_Active != 0 && mixer->GetVoice(v).vi_Track == t;
            ASSERT_EQ(mixer->GetTrack(t).tr_VoiceCount, active) << "track " << t << " step " << step;
            ASSERT_EQ(mixer->GetTrack(t).tr_Active, active > 0 ? 1 : 0);
            // A NaN reaching the filter state would show here.
            ASSERT_FALSE(std::isnan(mixer->GetTrack(t).tr_Reson.rf_Y1[0]));
        }
    }
}

} // namespace
