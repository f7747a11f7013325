// Split parameters, the editor's message queue and the copy of the mixer-track table between engines.
#include <cmath>
#include <limits>

#include "engine_fixture.h"
#include "platform/kernel.h"

namespace {

using SplitParams = EngineFixture;

TEST_F(SplitParams, InvalidSplitIndexesChangeNothing) {
    // Indexes outside 0 to 15 are ignored by every setter, and the getters return the defaults
    // 16384, 1.0 and 0.
    for (int index : {-1, 16, 1000}) {
        SCOPED_TRACE(index);
        engine->SetSplitVolume(index, 100);
        engine->SetSplitPan(index, 0);
        engine->SetSplitTune(index, 5.0f);
        engine->SetSplitCutoff(index, 100);
        engine->SetSplitResonance(index, 8.0f);
        engine->SetSplitDistortion(index, 100);
        engine->PreviewSplit(index);
        EXPECT_EQ(engine->GetSplitCutoff(index), 16384);
        EXPECT_EQ(engine->GetSplitResonance(index), 1.0f);
        EXPECT_EQ(engine->GetSplitDistortion(index), 0);
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(SplitAt(i).volume, 32768);
        EXPECT_EQ(SplitAt(i).pan, 400);
        EXPECT_EQ(SplitAt(i).tune, 0.0);
        EXPECT_EQ(engine->GetSplitCutoff(i), 16384);
    }
    // Even PreviewSplit queues nothing for a bad index.
    EXPECT_EQ(engine->messageCount, 0);
}

TEST_F(SplitParams, ValuesAreLimitedToTheEditorsRanges) {
    struct Row {
        const char* name;
        int value;
        int volume;
        int pan;
        int cutoff;
        int distortion;
    };
    const Row rows[] = {
        {"InRange", 1000, 1000, 700, 1000, 1000},
        {"Negative", -5, 0, 0, 0, 0},
        {"TooLarge", 99999, 32768, 800, 16384, 16384},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine->SetSplitVolume(2, row.value);
        // Pan uses 700 in the in-range row because 1000 lies above its 800 limit.
        engine->SetSplitPan(2, row.value == 1000 ? 700 : row.value);
        engine->SetSplitCutoff(2, row.value);
        engine->SetSplitDistortion(2, row.value);
        EXPECT_EQ(SplitAt(2).volume, row.volume);
        EXPECT_EQ(SplitAt(2).pan, row.pan);
        EXPECT_EQ(engine->GetSplitCutoff(2), row.cutoff);
        EXPECT_EQ(engine->GetSplitDistortion(2), row.distortion);
    }
    engine->SetSplitResonance(2, 8.5f);
    EXPECT_EQ(engine->GetSplitResonance(2), 8.5f);
    engine->SetSplitResonance(2, std::numeric_limits<float>::quiet_NaN());
    // A NaN resonance is never stored as NaN.
    EXPECT_FALSE(std::isnan(engine->GetSplitResonance(2)));
    engine->SetSplitTune(2, 30.0f);
    // Tune is clamped to 24, and infinity is clamped to the same value.
    EXPECT_EQ(SplitAt(2).tune, 24.0);
    engine->SetSplitTune(2, std::numeric_limits<float>::infinity());
    EXPECT_EQ(SplitAt(2).tune, 24.0);
}

TEST_F(SplitParams, TrackParametersGoToTheSplitsTrackOrTheNearestOne) {
    SplitAt(3).mixerTrack = 7;
    // An out-of-range mixer track maps to the nearest one: -5 goes to track 0 and 99 goes to track
    // 15.
    SplitAt(4).mixerTrack = -5;
    SplitAt(5).mixerTrack = 99;
    engine->SetSplitCutoff(3, 1000);
    engine->SetSplitCutoff(4, 2000);
    engine->SetSplitCutoff(5, 3000);
    EXPECT_EQ(Mixer().GetTrack(7).tr_Cutoff, 1000);
    EXPECT_EQ(Mixer().GetTrack(0).tr_Cutoff, 2000);
    EXPECT_EQ(Mixer().GetTrack(15).tr_Cutoff, 3000);
    EXPECT_EQ(engine->GetSplitCutoff(4), 2000);
    EXPECT_EQ(engine->GetSplitCutoff(5), 3000);
}

TEST_F(SplitParams, VolumeAndTuneFollowInSoundingVoices) {
    LoadWave(6);
    engine->HandleMidiMessage(NoteOn(0, 42, 127));
    const SHORT voice = SplitAt(6).lastVoice;
    ASSERT_EQ(Voice(voice).vi_Volume, 32768);
    engine->SetSplitVolume(6, 16384);
    EXPECT_EQ(Voice(voice).vi_Volume, 16384);
    const float ratio = Voice(voice).vi_Ratio;
    engine->SetSplitTune(6, 12.0f);
    EXPECT_EQ(Voice(voice).vi_Active, 1);
    // Raising the tune by 12 leaves the voice sounding and about doubles its ratio, within 0.01 of
    // 1.999.
    EXPECT_NEAR(Voice(voice).vi_Ratio / ratio, 1.999, 0.01);
}

TEST_F(SplitParams, SwingIsStoredAsGiven) {
    engine->SetSwing(60);
    EXPECT_EQ(state->info.swing, 60u);
}

TEST_F(SplitParams, QueueKeepsTheFirst255Messages) {
    for (DWORD m = 0; m < 300; ++m)
        engine->QueueMidiMessage(m);
    // Once 255 messages are queued, later ones are dropped instead of overwriting the earliest.
    ASSERT_EQ(engine->messageCount, 255);
    for (DWORD m = 0; m < 255; ++m)
        ASSERT_EQ(engine->messageQueue[m], m);
}

TEST_F(SplitParams, PreviewQueuesTheRootKey) {
    engine->PreviewSplit(3);
    ASSERT_EQ(engine->messageCount, 1);
    // This is a MIDI note-on on channel 0 (status 0x90) with key 0x27, which is split 3's default
    // root 36 + 3, and velocity 0x40.
    EXPECT_EQ(engine->messageQueue[0], 0x00402790u);
    SplitAt(4).rootKey = 300; // only a stored split holds such a key
    engine->PreviewSplit(4);
    // A key of 300 must not spill into the velocity byte or above, so only the upper 16 bits are
    // checked.
    EXPECT_EQ(engine->messageQueue[1] & 0xFFFF0000u, 0x00400000u);
}

TEST_F(SplitParams, RestoreTracksTakesOverOnlyThePersistentFields) {
    engine->SetSplitCutoff(1, 5000);
    engine->SetSplitResonance(1, 4.0f);
    engine->SetSplitDistortion(1, 700);
    MixTrack saved[kMixTrackCount];
    ASSERT_EQ(engine->SaveTracks(saved), 16);
    EXPECT_EQ(saved[1].tr_Cutoff, 5000);

    SetupState otherState;
    DivoDavuza other;
    other.setup = &otherState;
    other.InitSetup(16, ENGINE_MODE_DRUMS);
    ASSERT_EQ(other.InitMixer(16, 4000), 1);
    // The second engine's buffers are sized 4000, so the restore can be shown to keep the buffer
    // pointer and size it already has.
    const BYTE* ownBuffer = other.mixer->GetTrack(1).tr_Buffer;
    ASSERT_EQ(other.RestoreTracks(saved), 16);
    const MixTrack& track = other.mixer->GetTrack(1);
    EXPECT_EQ(track.tr_Cutoff, 5000);
    EXPECT_EQ(track.tr_Q, 4.0f);
    EXPECT_EQ(track.tr_Distortion, 700);
    EXPECT_EQ(track.tr_Volume, saved[1].tr_Volume);
    EXPECT_EQ(track.tr_LastCutoff, saved[1].tr_LastCutoff);
    EXPECT_EQ(track.tr_Reserved36, saved[1].tr_Reserved36);
    EXPECT_EQ(track.tr_Buffer, ownBuffer);
    EXPECT_EQ(track.tr_BufferSize, 4000u);
    // This engine is not the fixture's, so its event buffer and lock handle are released here.
    other.FreeEventBuffer(&otherState.sequencer);
    CloseHandle(otherState.sequencer.lock);
}

} // namespace
