// A new setup's defaults byte for byte, the split-count rules of InitSetup, wave release, the note pool and
// an engine whose mixer could not be made.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_fixture.h"
#include "platform/kernel.h"
#include "platform/memory.h"

namespace {

// Writes value as little-endian bytes at offset.
template <std::size_t N>
void Put(std::array<BYTE, N>& image, std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        image[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

template <std::size_t N>
void PutText(std::array<BYTE, N>& image, std::size_t offset, const std::string& text) {
    std::memcpy(&image[offset], text.data(), text.size());
}

// The stored image of split i after InitSetup(16, 1), from the table of defaults: every field the table gives
// a value; "kept" fields and pointers are 0 in a new instance block.
std::array<BYTE, kSplitImageSize> DefaultSplitImage(int i) {
    std::array<BYTE, kSplitImageSize> image{};
    Put(image, 12, i % 16, 4);    // output channel
    Put(image, 28, 127, 4);       // velocity high
    Put(image, 32, 36 + i, 4);    // key low
    Put(image, 36, 36 + i, 4);    // key high
    for (int k = 0; k < 128; ++k) // identity map
        image[52 + k] = static_cast<BYTE>(k);
    Put(image, 180, 1, 4); // reserved
    PutText(image, 184, "Setup 0 Split " + std::to_string(i + 1));
    Put(image, 232, 1, 4);      // counter limit
    Put(image, 236, 2, 4);      // cycle length
    Put(image, 240, i, 4);      // cycle counter
    Put(image, 244, 1, 4);      // cycle start
    for (int s = 0; s < 5; ++s) // learn states
        image[248 + s] = 1;
    Put(image, 292, 1, 4);      // play mode: tuned
    Put(image, 300, 36 + i, 4); // root key
    PutText(image, 304, "Split" + std::to_string(i));
    Put(image, 568, 1, 4); // wave state: none
    Put(image, 576, 8, 4);
    Put(image, 580, 120, 4);
    Put(image, 584, 120, 4);
    Put(image, 592, 63, 4);
    Put(image, 596, i, 4);      // number
    Put(image, 660, 32768, 4);  // volume
    Put(image, 664, 22050, 4);  // wave rate
    Put(image, 668, 400, 4);    // pan
    Put(image, 684, 10, 4);     // release time
    Put(image, 692, 32768, 4);  // effective volume
    Put(image, 712, i % 16, 4); // mixer track
    return image;
}

std::array<BYTE, kSetupInfoImageSize> DefaultSetupInfoImage() {
    std::array<BYTE, kSetupInfoImageSize> image{};
    Put(image, 8, 0x405E000000000000ull, 8); // 120.0
    Put(image, 24, 2, 4);                    // kind: drums
    Put(image, 28, 1536, 4);                 // loop length
    Put(image, 44, 16, 4);                   // split count
    return image;
}

using SetupDefaults = EngineFixture;

TEST_F(SetupDefaults, ImagesOfANewSetupMatchTheDefaultTable) {
    std::array<BYTE, kSetupInfoImageSize> info;
    EncodeSetupInfo(state->info, info);
    EXPECT_EQ(info, DefaultSetupInfoImage());
    for (int i : {0, 15}) {
        SCOPED_TRACE(i);
        std::array<BYTE, kSplitImageSize> image;
        EncodeSplit(SplitAt(i), image);
        const auto expected = DefaultSplitImage(i);
        for (std::size_t b = 0; b < kSplitImageSize; ++b)
            EXPECT_EQ(image[b], expected[b]) << "byte " << b;
    }
    EXPECT_EQ(state->setupPath[0], '\0');
    EXPECT_EQ(state->setupName[0], '\0');
    EXPECT_EQ(SplitAt(3).setup, state.get());
}

TEST_F(SetupDefaults, LongDefaultNamesAreCutToTheField) {
    state->setupNumber = 4000000000u;
    engine->InitSplits();
    EXPECT_STREQ(SplitAt(15).name, "Setup 4000000000 Sp");
}

TEST_F(SetupDefaults, SplitCountIsLimitedButStoredAsGiven) {
    engine->InitSetup(20, ENGINE_MODE_DRUMS);
    EXPECT_EQ(engine->GetSplitCount(), 16);
    EXPECT_EQ(state->info.splitCount, 20u);
}

TEST_F(SetupDefaults, InitSetupReplacesTheEventBuffer) {
    const PatternEvent* before = state->sequencer.events;
    ASSERT_NE(before, nullptr);
    state->sequencer.count = 5;
    engine->InitSetup(16, ENGINE_MODE_DRUMS);
    EXPECT_NE(state->sequencer.events, nullptr);
    EXPECT_EQ(state->sequencer.count, 0u);
}

// The leak checker of the sanitizer build tells whether both waves were released.
TEST_F(SetupDefaults, ResetSplitsFreesTheLoadedWavesAndRestoresDefaults) {
    LoadWave(2, 100);
    LoadWave(9, 100);
    SplitAt(2).volume = 100;
    SplitAt(9).transpose = 7;
    CopyBoundedText(SplitAt(9).name, "Snare");
    engine->ResetSplits();
    for (int i : {2, 9}) {
        std::array<BYTE, kSplitImageSize> image;
        EncodeSplit(SplitAt(i), image);
        EXPECT_EQ(image, DefaultSplitImage(i)) << i;
        EXPECT_EQ(SplitAt(i).waveData, nullptr);
        EXPECT_EQ(SplitAt(i).waveFormat, nullptr);
    }
}

TEST_F(SetupDefaults, UnloadSplitWaveActsOnlyOnALoadedWave) {
    LoadWave(4, 10);
    SplitAt(4).pan = 0;
    SplitAt(5).pan = 0;
    engine->UnloadSplitWave(&SplitAt(5)); // no wave: nothing
    EXPECT_EQ(SplitAt(5).pan, 0);
    engine->UnloadSplitWave(&SplitAt(4));
    EXPECT_EQ(SplitAt(4).waveData, nullptr);
    EXPECT_EQ(SplitAt(4).pan, 400);
    EXPECT_EQ(SplitAt(4).waveState, WAVE_STATE_LOADED); // the state stays
    SplitAt(4).waveState = WAVE_STATE_NONE;
}

TEST_F(SetupDefaults, ResetSplitKeysGivesUpTheSplit) {
    SplitAt(6).inUse = 1;
    SplitAt(6).waveState = WAVE_STATE_LOADED;
    SplitAt(6).playMode = PLAY_MODE_FIXED;
    engine->ResetSplitKeys(&SplitAt(6));
    EXPECT_EQ(SplitAt(6).playMode, PLAY_MODE_TUNED);
    EXPECT_EQ(SplitAt(6).keyLow, 0);
    EXPECT_EQ(SplitAt(6).keyHigh, 127);
    EXPECT_EQ(SplitAt(6).rootKey, 60);
    EXPECT_EQ(SplitAt(6).waveState, WAVE_STATE_NONE);
    EXPECT_EQ(SplitAt(6).inUse, 0u);
}

TEST_F(SetupDefaults, NotePoolStartsFullAndASecondSetUpReplacesIt) {
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(state->activeList.IsEmpty());
    EXPECT_EQ(state->poolEnd - state->notePool, kNotePoolSize);
    LoadWave(0);
    Send(NoteOn(0, 36, 100));
    EXPECT_EQ(FreeCount(), kNotePoolSize - 1);
    ASSERT_EQ(engine->InitNoteLists(), 1); // the earlier pool is released, nothing recorded survives
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(state->activeList.IsEmpty());
    // Free-list order is address order.
    int i = 0;
    for (const NoteNode* node = state->freeList.First(); node != nullptr;
         node = state->freeList.Next(node), ++i)
        ASSERT_EQ(node, state->notePool + i);
    EXPECT_EQ(i, kNotePoolSize);
}

TEST_F(SetupDefaults, MixerRefusesMoreThanSixteenTracks) {
    EXPECT_EQ(engine->InitMixer(17, kChunkBytes), 0);
}

TEST_F(SetupDefaults, AnEngineWithoutMixerRecordsNotesAndStartsNothing) {
    LoadWave(0);
    engine->mixer.reset(); // as when memory ran out at construction
    EXPECT_EQ(engine->InitMixer(16, kChunkBytes), 0);
    EXPECT_EQ(engine->InitOutputFormat(0, PCMWAVEFORMAT{}), 0);
    EXPECT_EQ(engine->GetActiveVoiceCount(), 0);
    Send(NoteOn(0, 36, 100));
    EXPECT_EQ(FreeCount(), kNotePoolSize - 1);
    SplitAt(0).playMode = PLAY_MODE_FIXED;
    SplitAt(0).voiceFlags = VOICE_FLAG_NOTE;
    Send(NoteOn(0, 36, 100));
    Send(NoteOff(0, 36));
    engine->SetSplitVolume(0, 100);
    engine->SetSplitTune(0, 1.0f);
    engine->SetSplitCutoff(0, 100);
    EXPECT_EQ(engine->GetSplitCutoff(0), 16384);
    engine->AllNotesOff();
    engine->ReleaseAllVoices(1);
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    engine->mixer = std::make_unique<VoiceMixer>(); // for the fixture's tear-down
}

} // namespace
