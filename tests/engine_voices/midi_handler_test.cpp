// The MIDI message handler driving the voice mixer: matching, layering, pool counts, play modes, fixed-key
// triggers, counters, cycles, learn captures, all notes off, and values that only a stored split can hold.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "CaseNames.h"
#include "engine_fixture.h"

namespace {

// Split i listens to keys low..high on channel 0 and has a wave.
void Zone(EngineFixture& f, int i, int low, int high) {
    // LoadWave also sets inUse to 1. The key range is set afterwards and overrides the split's
    // defaults.
    f.LoadWave(i);
    f.SplitAt(i).keyLow = low;
    f.SplitAt(i).keyHigh = high;
}

using casenames::PrintTo;

// One table case. configure prepares the splits, messages are sent in order, then the active and
// releasing voice counts and the free node count are checked.
struct HandlerRow {
    std::string name;
    std::function<void(EngineFixture&)> configure;
    std::vector<DWORD> messages;
    int activeVoices;
    int releasingVoices;
    int freeCount;
};

class HandlerTable : public EngineFixture, public ::testing::WithParamInterface<HandlerRow> {};

TEST_P(HandlerTable, VoicesAndPool) {
    const HandlerRow& row = GetParam();
    row.configure(*this);
    for (DWORD message : row.messages)
        Send(message);
    EXPECT_EQ(ActiveVoices(), row.activeVoices);
    EXPECT_EQ(ReleasingVoices(), row.releasingVoices);
    // The pool starts with 512 free nodes. Each split a note-on matches and records takes one
    // node, and its note-off gives it back.
    EXPECT_EQ(FreeCount(), row.freeCount);
}

// Two splits on the single key 36, so one note-on matches both.
const auto kLayered = [](EngineFixture& f) {
    Zone(f, 0, 36, 36);
    Zone(f, 1, 36, 36);
};
const auto kOneSplit = [](EngineFixture& f) { Zone(f, 0, 36, 36); };

// In the first rows one note-on on two layers starts two voices and takes two nodes (510). The
// note-off, or a note-on with velocity 0, leaves both voices active but releasing and returns both
// nodes (512). A split in use but without a wave records the note (511) yet starts no voice.
INSTANTIATE_TEST_SUITE_P(Messages, HandlerTable,
                         ::testing::Values(HandlerRow{"LayeredSplitsStartOneVoiceEach",
                                                      kLayered,
                                                      {NoteOn(0, 36, 100)},
                                                      2,
                                                      0,
                                                      510},
                                           HandlerRow{"NoteOffReleasesEveryLayer",
                                                      kLayered,
                                                      {NoteOn(0, 36, 100), NoteOff(0, 36)},
                                                      2,
                                                      2,
                                                      512},
                                           HandlerRow{"VelocityZeroIsANoteOff",
                                                      kLayered,
                                                      {NoteOn(0, 36, 100), NoteOn(0, 36, 0)},
                                                      2,
                                                      2,
                                                      512},
                                           HandlerRow{"SplitWithoutWaveRecordsButStartsNothing",
                                                      [](EngineFixture& f) { f.SplitAt(0).inUse = 1; },
                                                      {NoteOn(0, 36, 100)},
                                                      0,
                                                      0,
                                                      511},
                                           HandlerRow{"SplitNotInUseIgnoresNotes",
                                                      [](EngineFixture& f) {
                                                          // LoadWave puts the split in use, so inUse is
                                                          // cleared after it.
                                                          f.LoadWave(0);
                                                          f.SplitAt(0).inUse = 0;
                                                      },
                                                      {NoteOn(0, 36, 100)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"OtherChannelDoesNotMatch",
                                                      kOneSplit,
                                                      {NoteOn(1, 36, 100)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"KeyOutsideTheRangeDoesNotMatch",
                                                      kOneSplit,
                                                      {NoteOn(0, 37, 100)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"VelocityOutsideTheRangeDoesNotMatch",
                                                      [](EngineFixture& f) {
                                                          // A received velocity of 61 is above velocityHigh
                                                          // 60, so nothing is recorded.
                                                          Zone(f, 0, 36, 36);
                                                          f.SplitAt(0).velocityHigh = 60;
                                                      },
                                                      {NoteOn(0, 36, 61)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"VelocityMappedToZeroDoesNotMatch",
                                                      [](EngineFixture& f) {
                                                          // Velocity 100 maps to 0, which counts as no match
                                                          // and takes no node.
                                                          Zone(f, 0, 36, 36);
                                                          f.SplitAt(0).map[100] = 0;
                                                      },
                                                      {NoteOn(0, 36, 100)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"ProgramChangeSystemAndDataBytesDoNothing",
                                                      kOneSplit,
                                                      {Message(0xC0, 36, 0), Message(0xF0, 36, 100),
                                                       Message(0xFF, 36, 100), Message(0x36, 36, 100),
                                                       Message(0xB0, 7, 100)},
                                                      0,
                                                      0,
                                                      512},
                                           HandlerRow{"IgnoreFlagSkipsTheSplit",
                                                      [](EngineFixture& f) {
                                                          // Only split 0 answers, so there is one voice and
                                                          // one node (511).
                                                          kLayered(f);
                                                          f.SplitAt(1).flags = SPLIT_IGNORE_NOTES;
                                                      },
                                                      {NoteOn(0, 36, 100)},
                                                      1,
                                                      0,
                                                      511},
                                           HandlerRow{"OneShotKeepsSoundingAfterItsNoteOff",
                                                      [](EngineFixture& f) {
                                                          // After the note-off the one-shot voice stays active
                                                          // and is not releasing, yet its node is returned
                                                          // (512).
                                                          Zone(f, 0, 36, 36);
                                                          f.SplitAt(0).waveFlags = WAVE_FLAG_ONE_SHOT;
                                                      },
                                                      {NoteOn(0, 36, 100), NoteOff(0, 36)},
                                                      1,
                                                      0,
                                                      512},
                                           HandlerRow{"FixedPlayModeSoundsOnlyAtKeyLow",
                                                      [](EngineFixture& f) {
                                                          // Both note-ons take a node (510), but only the note
                                                          // at keyLow 36 starts a voice; key 38 is recorded
                                                          // silent.
                                                          Zone(f, 0, 36, 40);
                                                          f.SplitAt(0).playMode = PLAY_MODE_FIXED;
                                                      },
                                                      {NoteOn(0, 38, 100), NoteOn(0, 36, 100)},
                                                      1,
                                                      0,
                                                      510},
                                           HandlerRow{"FixedPlayModeRetriggerReleasesTheFirstVoice",
                                                      [](EngineFixture& f) {
                                                          // The second note-on at the same key releases the
                                                          // first voice and starts a new one: 2 active, 1
                                                          // releasing, 2 nodes used.
                                                          Zone(f, 0, 36, 36);
                                                          f.SplitAt(0).playMode = PLAY_MODE_FIXED;
                                                      },
                                                      {NoteOn(0, 36, 100), NoteOn(0, 36, 90)},
                                                      2,
                                                      1,
                                                      510},
                                           HandlerRow{"TunedPlayModeLayersRepeatedNotes",
                                                      kOneSplit,
                                                      {NoteOn(0, 36, 100), NoteOn(0, 36, 90)},
                                                      2,
                                                      0,
                                                      510},
                                           HandlerRow{"FixedKeyTriggerSoundsOnceUntilItsNoteOff",
                                                      [](EngineFixture& f) {
                                                          // The repeated note-on before the note-off adds no
                                                          // voice. The note-off releases the first voice, and
                                                          // the third note-on sounds again: 2 active, 1
                                                          // releasing, one node held (511).
                                                          Zone(f, 0, 36, 36);
                                                          f.SplitAt(0).waveFlags =
                                                              WAVE_FLAG_FIXED_KEY_TRIGGER;
                                                      },
                                                      {NoteOn(0, 36, 100), NoteOn(0, 36, 100), NoteOff(0, 36),
                                                       NoteOn(0, 36, 100)},
                                                      2,
                                                      1,
                                                      511},
                                           HandlerRow{"SixtyFifthNoteFindsNoVoiceAndCutsNone",
                                                      [](EngineFixture& f) { Zone(f, 0, 0, 127); },
                                                      [] {
                                                          // Keys 0..64 give 65 notes. 64 voices start, the
                                                          // 65th note is recorded without a voice, no voice is
                                                          // released to make room, and 65 nodes are used (447
                                                          // free).
                                                          std::vector<DWORD> notes;
                                                          for (int n = 0; n < 65; ++n)
                                                              notes.push_back(NoteOn(0, n, 100));
                                                          return notes;
                                                      }(),
                                                      64, 0, 512 - 65}),
                         [](const ::testing::TestParamInfo<HandlerRow>& info) { return info.param.name; });

using MidiHandler = EngineFixture;

TEST_F(MidiHandler, PoolRunsOutAtTheFiveHundredThirteenthNote) {
    // n % 128 spreads the 512 notes over keys 0..127 so that every note matches split 0.
    Zone(*this, 0, 0, 127);
    for (int n = 0; n < kNotePoolSize; ++n)
        Send(NoteOn(0, n % 128, 100));
    ASSERT_EQ(FreeCount(), 0);
    // The 513th note finds no free node, so the active list keeps its 512 entries with the same
    // last node. Voices stay capped at 64.
    const NoteNode* last = ActiveNotes().back();
    Send(NoteOn(0, 5, 100));
    EXPECT_EQ(FreeCount(), 0);
    EXPECT_EQ(ActiveNotes().size(), std::size_t(kNotePoolSize));
    EXPECT_EQ(ActiveNotes().back(), last);
    EXPECT_EQ(ActiveVoices(), 64);
    // Returns all 512 nodes and leaves the 64 voices releasing.
    engine->AllNotesOff();
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_EQ(ReleasingVoices(), 64);
}

TEST_F(MidiHandler, AllNotesOffFreesTheNotesOfATransposedSplit) {
    Zone(*this, 0, 36, 40);
    // Keys 36 and 38 are recorded with output keys 41 and 43.
    SplitAt(0).transpose = 5;
    Send(NoteOn(0, 36, 100));
    Send(NoteOn(0, 38, 100));
    ASSERT_EQ(ActiveNotes()[0]->outKey, 41);
    Send(NoteOff(0, 41)); // note-offs match the key as received, not the output key
    // No note was received on key 41, so both nodes stay used (510).
    EXPECT_EQ(FreeCount(), 510);
    engine->AllNotesOff();
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(state->activeList.IsEmpty());
    EXPECT_EQ(ReleasingVoices(), 2);
}

TEST_F(MidiHandler, AllNotesOffLeavesLayerMarkersForTheirOwnNoteOff) {
    // With SPLIT_LAYER_HIGHEST each note-on also keeps a held key in the split's heldList. A note
    // that is not above every held key is recorded only as a layer marker without a voice.
    Zone(*this, 0, 36, 48);
    SplitAt(0).flags = SPLIT_LAYER_HIGHEST;
    Send(NoteOn(0, 40, 100)); // above every held key (none): sounds
    Send(NoteOn(0, 38, 100)); // below 40: a layer marker
    Send(NoteOn(0, 45, 100)); // above 40 and 38: sounds
    ASSERT_EQ(ActiveNotes().size(), 3u);
    EXPECT_EQ(ActiveNotes()[1]->status, kNoteStatusLayer);
    EXPECT_EQ(ActiveVoices(), 2);
    EXPECT_EQ(FreeCount(), 512 - 6); // three held keys and three recorded notes
    // The two sounding notes are released and freed, but the marker for key 38 stays in the active
    // list. The pool is whole again only after key 38's own note-off.
    engine->AllNotesOff();
    EXPECT_EQ(ReleasingVoices(), 2);
    ASSERT_EQ(ActiveNotes().size(), 1u);
    EXPECT_EQ(ActiveNotes()[0]->key, 38);
    Send(NoteOff(0, 38));
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(SplitAt(0).heldList.IsEmpty());
}

TEST_F(MidiHandler, LowestNoteLayerSoundsOnlyBelowEveryHeldKey) {
    Zone(*this, 0, 36, 48);
    SplitAt(0).flags = SPLIT_LAYER_LOWEST;
    Send(NoteOn(0, 40, 100)); // below 127 (nothing held): sounds
    Send(NoteOn(0, 42, 100)); // not below 40: marker
    Send(NoteOn(0, 37, 100)); // below 40 and 42: sounds
    // Keys 40 and 37 sound, and 42 is the layer marker at index 1.
    EXPECT_EQ(ActiveVoices(), 2);
    EXPECT_EQ(ActiveNotes()[1]->status, kNoteStatusLayer);
    Send(NoteOff(0, 40));
    Send(NoteOff(0, 42));
    Send(NoteOff(0, 37));
    // Every held key and recorded note is returned by its own note-off.
    EXPECT_EQ(FreeCount(), kNotePoolSize);
}

TEST_F(MidiHandler, LayeredNoteThatRecordsNothingKeepsNoHeldKey) {
    Zone(*this, 0, 100, 110);
    SplitAt(0).flags = SPLIT_LAYER_HIGHEST | SPLIT_CAPTURE_KEY;
    // The key capture writes into learnSlots[learnIndex], here slot 0.
    SplitAt(0).learnStates[LEARN_NOTE_KEY] = kLearnSwallow;
    SplitAt(0).learnIndex = 0;
    Send(NoteOn(0, 105, 100)); // captured and swallowed
    EXPECT_EQ(SplitAt(0).learnSlots[0], 105);
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(SplitAt(0).heldList.IsEmpty());

    // One node left: the held key takes it and the note finds none.
    SplitAt(0).learnStates[LEARN_NOTE_KEY] = 1;
    Zone(*this, 1, 0, 99);
    // 511 notes over keys 0..99 all match split 1, leaving exactly one free node.
    for (int n = 0; n < kNotePoolSize - 1; ++n)
        Send(NoteOn(0, n % 100, 100));
    ASSERT_EQ(FreeCount(), 1);
    Send(NoteOn(0, 105, 100));
    // The node taken for the held key is given back when the note finds none, so the free count
    // stays at 1.
    EXPECT_EQ(FreeCount(), 1);
    EXPECT_TRUE(SplitAt(0).heldList.IsEmpty());
}

// Both layer flags (only a stored split holds them): the two checks in turn, highest first, each holding the
// key once more; the lowest-note check then finds the key itself held, so the note is a layer marker. Its
// note-off lets both held keys go, and a note that runs out of nodes between the checks keeps none.
TEST_F(MidiHandler, BothLayerFlagsApplyTheirChecksInTurn) {
    Zone(*this, 0, 36, 48);
    SplitAt(0).flags = SPLIT_LAYER_HIGHEST | SPLIT_LAYER_LOWEST;
    // Lists split 0's held keys in list order.
    const auto heldKeys = [this] {
        std::vector<int> keys;
        for (const NoteNode* node = SplitAt(0).heldList.First(); node != nullptr;
             node = SplitAt(0).heldList.Next(node))
            keys.push_back(node->key);
        return keys;
    };
    Send(NoteOn(0, 40, 100));
    EXPECT_EQ(ActiveVoices(), 0);
    ASSERT_EQ(ActiveNotes().size(), 1u);
    EXPECT_EQ(ActiveNotes()[0]->status, kNoteStatusLayer);
    // Key 40 is held twice, once by each check.
    EXPECT_EQ(heldKeys(), (std::vector<int>{40, 40}));
    Send(NoteOff(0, 40));
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    EXPECT_TRUE(heldKeys().empty());

    Zone(*this, 1, 0, 35);
    // Keys 0..35 all go to split 1, and 511 notes leave one free node.
    for (int n = 0; n < kNotePoolSize - 1; ++n)
        Send(NoteOn(0, n % 36, 100));
    ASSERT_EQ(FreeCount(), 1);
    Send(NoteOn(0, 40, 100)); // the highest-note check takes the last node, the lowest-note check finds none
    EXPECT_EQ(FreeCount(), 1);
    EXPECT_TRUE(heldKeys().empty());
}

TEST_F(MidiHandler, NoteOffNeverReleasesAVoiceGivenToAnotherNote) {
    // A 100-frame wave is 400 bytes, so mixing one 20000-byte chunk runs past its end and the
    // voice goes inactive.
    LoadWave(0, 100); // a short sample: its voice ends within one chunk
    LoadWave(1);
    Send(NoteOn(0, 36, 100));
    const SHORT first = ActiveNotes()[0]->voice;
    MixChunk();
    ASSERT_EQ(Voice(first).vi_Active, 0);
    // The voice slot freed by split 0's note is reused for split 1's note, so both recorded notes
    // name the same voice.
    Send(NoteOn(0, 37, 100)); // split 1 gets the freed voice
    const SHORT second = ActiveNotes()[1]->voice;
    ASSERT_EQ(second, first);
    // Key 36's note-off must not release a voice that now belongs to key 37's note. Only key 37's
    // note-off releases it.
    Send(NoteOff(0, 36));
    EXPECT_EQ(Voice(second).vi_Active, 1);
    EXPECT_EQ(Voice(second).vi_Releasing, 0);
    Send(NoteOff(0, 37));
    EXPECT_EQ(Voice(second).vi_Releasing, 1);
}

TEST_F(MidiHandler, NoteRecordsKeysVelocitiesAndChannels) {
    Zone(*this, 0, 0, 127);
    SplitAt(0).velocityOffset = 100;
    SplitAt(0).velocityHigh = 60; // tested against the velocity as received
    SplitAt(0).transpose = 250;
    SplitAt(0).outputChannel = 9;
    // The split's input channel is still the default, which key 36 on channel 0 matched in the
    // earlier tests, so channel 3 is not matched.
    Send(NoteOn(3, 10, 50)); // channel 3: no match
    EXPECT_TRUE(ActiveNotes().empty());
    SplitAt(0).inputChannel = 3;
    Send(NoteOn(3, 10, 50));
    ASSERT_EQ(ActiveNotes().size(), 1u);
    const NoteNode& note = *ActiveNotes()[0];
    EXPECT_EQ(note.channel, 3);
    EXPECT_EQ(note.key, 10);
    // Velocity 50 passes velocityHigh 60 as received; adding the offset gives 150, which is held
    // at 127.
    EXPECT_EQ(note.velocity, 127);
    EXPECT_EQ(note.outKey, 4); // (250 + 10) mod 256
    EXPECT_EQ(note.outVelocity, 127);
    // Status is 0x90 joined with output channel 9.
    EXPECT_EQ(note.status, 0x99);
    EXPECT_EQ(note.split, &SplitAt(0));
    EXPECT_EQ(Voice(note.voice).vi_Key, 4u);
    EXPECT_EQ(Voice(note.voice).vi_Velocity, 127u);
}

TEST_F(MidiHandler, OutputKeyAndVelocityFromTheFlagsAndMap) {
    // Each row records one note at key 36, velocity 100, with transpose 2, map[100] = 20 and
    // map[36] = 77.
    struct Row {
        const char* name;
        DWORD flags;
        bool wave;
        int outKey;
        int outVelocity;
    };
    const Row rows[] = {
        {"MapGivesTheVelocityOfAVoicelessNote", 0, false, 38, 20},
        {"AStartedVoiceTakesTheOffsetVelocity", 0, true, 38, 100},
        {"FixedOutputKeyIsTransposePlus60", SPLIT_FIXED_OUT_KEY, false, 62, 20},
        {"MappedOutputKeyKeepsTheVelocity", SPLIT_FIXED_OUT_KEY | SPLIT_MAPPED_OUT_KEY, false, 77, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Split& split = SplitAt(0);
        split.inUse = 1;
        split.keyLow = 0;
        split.keyHigh = 127;
        split.transpose = 2;
        split.map[100] = 20;
        split.map[36] = 77;
        split.flags = row.flags;
        if (row.wave)
            LoadWave(0);
        Send(NoteOn(0, 36, 100));
        ASSERT_EQ(ActiveNotes().size(), 1u);
        EXPECT_EQ(ActiveNotes()[0]->outKey, row.outKey);
        EXPECT_EQ(ActiveNotes()[0]->outVelocity, row.outVelocity);
        Send(NoteOff(0, 36));
        // Clearing voices and splits after the note-off leaves the next row with only its own note
        // in the active list.
        engine->ReleaseAllVoices(1);
        engine->ResetSplits();
    }
}

TEST_F(MidiHandler, FixedKeyTriggerPlaysTheMappedVelocity) {
    Zone(*this, 0, 36, 36);
    SplitAt(0).waveFlags = WAVE_FLAG_FIXED_KEY_TRIGGER;
    SplitAt(0).map[100] = 20;
    Send(NoteOn(0, 36, 100));
    // The voice plays the mapped 20, not the received 100.
    EXPECT_EQ(Voice(ActiveNotes()[0]->voice).vi_Velocity, 20u);
    // VOICE_FLAG_TRIGGER is set while the key is down and cleared by its note-off.
    EXPECT_EQ(SplitAt(0).voiceFlags, VOICE_FLAG_TRIGGER);
    Send(NoteOff(0, 36));
    EXPECT_EQ(SplitAt(0).voiceFlags, 0u);
}

// Whether each of a run of note-ons (each followed by its note-off) started a voice.
std::string SoundingRun(EngineFixture& f, int split, int notes) {
    std::string run;
    const int key = f.SplitAt(split).keyLow;
    for (int n = 0; n < notes; ++n) {
        f.Send(NoteOn(0, key, 100));
        const auto recorded = f.ActiveNotes();
        // A note counts as sounding ('x') only if one was recorded and it got a voice. Otherwise
        // it is '.'.
        run += !recorded.empty() && recorded.back()->voice != kNoVoice ? 'x' : '.';
        f.Send(NoteOff(0, key));
        // Releasing every voice after each note keeps the mixer's voices from building up across
        // the run.
        f.engine->ReleaseAllVoices(1);
    }
    return run;
}

TEST_F(MidiHandler, CyclesLetEveryNthNoteSound) {
    struct Row {
        const char* name;
        int split;
        DWORD flags;
        LONG length;
        const char* run;
    };
    const Row rows[] = {
        {"EveryThirdNote", 0, SPLIT_EVERY_NTH, 3, "..x..x"},
        {"EveryNoteForLengthOne", 0, SPLIT_EVERY_NTH, 1, "xxxxxx"},
        {"EveryNoteForLengthZero", 0, SPLIT_EVERY_NTH, 0, "xxxxxx"},
        {"CycleByNumberSkipsEverySecondNote", 1, SPLIT_CYCLE_BY_NUMBER, 2, "x.x.x."},
        {"CycleByNumberOfLengthThree", 2, SPLIT_CYCLE_BY_NUMBER, 3, "xx.xx."},
        {"CycleByNumberWithLengthZeroIsOff", 1, SPLIT_CYCLE_BY_NUMBER, 0, "xxxxxx"},
        {"CycleByNumberWithNegativeLengthIsOff", 1, SPLIT_CYCLE_BY_NUMBER, -3, "xxxxxx"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Re-initialising the splits stops flags and cycle counts from the previous row carrying
        // over.
        engine->InitSplits();
        Zone(*this, row.split, 40, 40);
        SplitAt(row.split).flags = row.flags;
        SplitAt(row.split).cycleLength = row.length;
        EXPECT_EQ(SoundingRun(*this, row.split, 6), row.run);
        // Each note in the run ends with its note-off, so the pool is whole after every row.
        EXPECT_EQ(FreeCount(), kNotePoolSize);
        engine->ResetSplits();
    }
}

TEST_F(MidiHandler, CountersLetFirstOrLaterHeldNotesSound) {
    Zone(*this, 0, 36, 40);
    SplitAt(0).flags = SPLIT_FIRST_NOTES;
    Send(NoteOn(0, 36, 100)); // counter 1: sounds
    Send(NoteOn(0, 38, 100)); // counter 2: above the limit
    ASSERT_EQ(ActiveNotes().size(), 2u);
    EXPECT_NE(ActiveNotes()[0]->voice, kNoVoice);
    // A blocked note still takes a node but starts no voice.
    EXPECT_EQ(ActiveNotes()[1]->status, kNoteStatusBlocked);
    Send(NoteOff(0, 36));
    Send(NoteOff(0, 38));
    // Each note-off lowers the counter, so both note-offs bring it back to 0 and return every
    // node.
    EXPECT_EQ(SplitAt(0).counter, 0);
    EXPECT_EQ(FreeCount(), kNotePoolSize);

    // With SPLIT_LATER_NOTES the same two notes reverse: the first is blocked and the second
    // sounds.
    SplitAt(0).flags = SPLIT_LATER_NOTES;
    Send(NoteOn(0, 36, 100)); // counter 1: not yet above the limit
    Send(NoteOn(0, 38, 100)); // counter 2: sounds
    ASSERT_EQ(ActiveNotes().size(), 2u);
    EXPECT_EQ(ActiveNotes()[0]->status, kNoteStatusBlocked);
    EXPECT_NE(ActiveNotes()[1]->voice, kNoVoice);
    Send(NoteOff(0, 38));
    Send(NoteOff(0, 36));
    EXPECT_EQ(SplitAt(0).counter, 0);
}

TEST_F(MidiHandler, LearnSlotsCaptureKeysVelocitiesAndControllers) {
    struct Row {
        const char* name;
        DWORD flags;
        int state;
        BYTE learnState;
        DWORD message;
        int slot; // expected value in slot 2, -1: unchanged
        int freeCount;
    };
    const Row rows[] = {
        {"NoteKey", SPLIT_CAPTURE_KEY, LEARN_NOTE_KEY, 0x80, NoteOn(0, 38, 100), 38, 511},
        {"NoteKeyMapped", SPLIT_CAPTURE_KEY | SPLIT_CAPTURE_KEY_MAPPED, LEARN_NOTE_KEY, 0x80,
         NoteOn(0, 38, 100), 99, 511},
        {"NoteKeySwallowed", SPLIT_CAPTURE_KEY, LEARN_NOTE_KEY, 0x81, NoteOn(0, 38, 100), 38, 512},
        {"NoteKeyStateOff", SPLIT_CAPTURE_KEY, LEARN_NOTE_KEY, 0x7F, NoteOn(0, 38, 100), -1, 511},
        {"NoteVelocityAfterOffset", SPLIT_CAPTURE_VELOCITY, LEARN_NOTE_VELOCITY, 0x80, NoteOn(0, 38, 100),
         105, 511},
        {"ControlChange", SPLIT_CC_CAPTURABLE | SPLIT_CAPTURE_CC, LEARN_CONTROL_CHANGE, 0x80,
         Message(0xB0, 7, 90), 90, 512},
        {"ControlChangeMapped", SPLIT_CC_CAPTURABLE | SPLIT_CAPTURE_CC | SPLIT_CAPTURE_CC_MAPPED,
         LEARN_CONTROL_CHANGE, 0x80, Message(0xB0, 7, 38), 99, 512},
        {"ChannelModeControllerNotCaptured", SPLIT_CC_CAPTURABLE | SPLIT_CAPTURE_CC, LEARN_CONTROL_CHANGE,
         0x80, Message(0xB0, 120, 90), -1, 512},
        {"ControlChangeWithoutCapturableBit", SPLIT_CAPTURE_CC, LEARN_CONTROL_CHANGE, 0x80,
         Message(0xB0, 7, 90), -1, 512},
        {"PolyPressureValue", SPLIT_PRESSURE_CAPTURABLE | SPLIT_CAPTURE_PRESSURE, LEARN_PRESSURE, 0x80,
         Message(0xA0, 38, 70), 70, 512},
        {"ChannelPressureValue", SPLIT_PRESSURE_CAPTURABLE | SPLIT_CAPTURE_PRESSURE, LEARN_PRESSURE, 0x80,
         Message(0xD0, 66, 0), 66, 512},
        {"PitchBendHighByte", SPLIT_BEND_CAPTURABLE | SPLIT_CAPTURE_BEND, LEARN_PITCH_BEND, 0x80,
         Message(0xE0, 0, 64), 64, 512},
        {"OtherChannelNotCaptured", SPLIT_BEND_CAPTURABLE | SPLIT_CAPTURE_BEND, LEARN_PITCH_BEND, 0x80,
         Message(0xE1, 0, 64), -1, 512},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine->InitSplits();
        Zone(*this, 0, 36, 40);
        Split& split = SplitAt(0);
        split.flags = row.flags;
        split.learnStates[row.state] = row.learnState;
        // learnIndex 2 selects learnSlots[2] as the target.
        split.learnIndex = 2;
        split.learnSlots[2] = 0xEE;
        split.velocityOffset = 5;
        split.map[38] = 99;
        Send(row.message);
        EXPECT_EQ(split.learnSlots[2], row.slot < 0 ? 0xEE : row.slot);
        EXPECT_EQ(FreeCount(), row.freeCount);
        // All notes off, voice release and split reset clear everything this row left before the
        // next one.
        engine->AllNotesOff();
        engine->ReleaseAllVoices(1);
        engine->ResetSplits();
    }
}

// Values only a stored split can carry: none of them may index out of bounds, divide by zero or overflow.
TEST_F(MidiHandler, HostileSplitValuesStayInBounds) {
    // The key range reaches 255, so only the data-byte check stops keys above 127.
    Zone(*this, 0, 0, 255);
    Split& split = SplitAt(0);
    std::fill(std::begin(split.map), std::end(split.map), BYTE{255});
    split.velocityHigh = 255;
    split.velocityOffset = INT_MAX;
    split.transpose = INT_MIN;
    split.outputChannel = 0xFF;
    split.learnIndex = 200;
    split.learnStates[LEARN_NOTE_KEY] = 0x80;
    split.learnStates[LEARN_CONTROL_CHANGE] = 0x80;
    split.flags = SPLIT_CAPTURE_KEY | SPLIT_CAPTURE_KEY_MAPPED | SPLIT_CYCLE_BY_NUMBER | SPLIT_FIRST_NOTES |
                  SPLIT_CC_CAPTURABLE | SPLIT_CAPTURE_CC | SPLIT_CAPTURE_CC_MAPPED;
    split.cycleLength = 0;
    split.counter = INT_MAX;
    split.counterLimit = INT_MAX;
    const Split before = split;

    Send(Message(0x90, 200, 200)); // data bytes beyond 127: no map entry, no match
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    // learnIndex 200 points past the slots, so this control change must leave every learn slot as
    // it was.
    Send(Message(0xB0, 1, 200));
    Send(NoteOn(0, 60, 100));
    ASSERT_EQ(ActiveNotes().size(), 1u);
    const NoteNode& note = *ActiveNotes()[0];
    // 0x90 joined with the low nibble of 0xFF gives 0x9F.
    EXPECT_EQ(note.status, 0x9F); // the output channel's low nibble only
    // INT_MAX added to velocity 100 is held at 127 without wrapping.
    EXPECT_EQ(note.velocity, 127);
    EXPECT_LE(note.outVelocity, 127);
    EXPECT_NE(note.voice, kNoVoice);
    EXPECT_LE(Voice(note.voice).vi_Velocity, 127u);
    EXPECT_LE(Voice(note.voice).vi_Volume, 32768);
    EXPECT_EQ(std::memcmp(split.learnSlots, before.learnSlots, sizeof split.learnSlots), 0);
    EXPECT_EQ(split.playMode, before.playMode);
    EXPECT_EQ(split.rootKey, before.rootKey);

    // A second note-on takes the fixed-mode retrigger path, with a last voice of -7. Both notes
    // must still be freed afterwards.
    split.playMode = PLAY_MODE_FIXED;
    split.keyLow = note.outKey;
    split.voiceFlags = VOICE_FLAG_NOTE;
    split.lastVoice = -7;
    Send(NoteOn(0, 60, 100)); // retrigger with a last voice outside the voices
    Send(NoteOff(0, 60));
    EXPECT_EQ(FreeCount(), kNotePoolSize);
}

// A split read from a stored image with values no editor writes.
TEST_F(MidiHandler, DecodedHostileSplitPlaysWithinBounds) {
    LoadWave(0);
    std::array<BYTE, kSplitImageSize> image;
    // EncodeSplit builds the stored image that the writes below patch before DecodeSplit reads it
    // back.
    EncodeSplit(SplitAt(0), image);
    // Writes value little-endian, lowest byte first. For example, 0x7FFFFFFF becomes FF FF FF 7F.
    const auto put = [&](std::size_t offset, DWORD value) {
        for (int b = 0; b < 4; ++b)
            image[offset + b] = static_cast<BYTE>(value >> (8 * b));
    };
    put(48, SPLIT_CYCLE_BY_NUMBER | SPLIT_CAPTURE_KEY | SPLIT_CAPTURE_KEY_MAPPED); // flags
    // Bytes 52..179, 128 entries, fill the map with 255.
    std::fill(image.begin() + 52, image.begin() + 180, BYTE{255});                 // map
    put(236, 0);                                                                   // cycle length
    image[248 + LEARN_NOTE_KEY] = 0x80;                                            // learn state
    image[254] = 250;                                                              // learn index
    put(660, 0x7FFFFFFF);                                                          // volume
    put(668, static_cast<DWORD>(-1000));                                           // pan
    put(684, static_cast<DWORD>(-5));                                              // release time
    put(712, 0x80000000u);                                                         // mixer track
    DecodeSplit(SplitAt(0), image);
    ASSERT_NE(SplitAt(0).waveData, nullptr); // pointers are not taken from the image

    Send(NoteOn(0, 36, 127));
    ASSERT_EQ(ActiveNotes().size(), 1u);
    const VoiceInfo& voice = Voice(ActiveNotes()[0]->voice);
    // A volume of 0x7FFFFFFF plays at the 32768 ceiling, and track 0x80000000 plays on track 0.
    EXPECT_EQ(voice.vi_Volume, 32768);
    EXPECT_EQ(voice.vi_Track, 0u);
    MixChunk();
    Send(NoteOff(0, 36)); // a negative release time cuts at once
    EXPECT_EQ(ActiveVoices(), 0);
    EXPECT_EQ(FreeCount(), kNotePoolSize);
    // A second chunk is mixed after the cut voice has gone.
    MixChunk();
}

TEST_F(MidiHandler, HostileMixerTrackPlaysOnTheNearestTrack) {
    Zone(*this, 0, 36, 36);
    Zone(*this, 1, 37, 37);
    // With 16 tracks, -5 plays on track 0 and 99 on track 15.
    SplitAt(0).mixerTrack = -5;
    SplitAt(1).mixerTrack = 99;
    Send(NoteOn(0, 36, 100));
    Send(NoteOn(0, 37, 100));
    EXPECT_EQ(Voice(ActiveNotes()[0]->voice).vi_Track, 0u);
    EXPECT_EQ(Voice(ActiveNotes()[1]->voice).vi_Track, 15u);
    MixChunk();
}

} // namespace
