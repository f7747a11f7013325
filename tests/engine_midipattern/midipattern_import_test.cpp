// The import of hand-made files: formats, divisions, wrappers, merged tracks and the key range give the
// expected event tables and a loop of four bars; the buffer's limit; a dropped MIDI file becomes the pattern.
#include "CaseNames.h"
#include "engine_midipattern/midipattern_fixture.h"

namespace {

using pattern_test::Bytes;
using pattern_test::Join;
using pattern_test::MakeEvent;

class MidiPatternImport : public MidiPatternTest,
                          public ::testing::WithParamInterface<pattern_test::ImportCase> {
  protected:
    // Each case starts from a one-event pattern at bar 2 and a loop length of 3072, so the checks
    // show that the import replaced both.
    void SetUp() override {
        rig_.SetPattern({MakeEvent(2, 5, 0x90, 40, 1)});
        rig_.state->info.loopLength = 3072;
    }
};

TEST_P(MidiPatternImport, GivesTheExpectedEvents) {
    const pattern_test::ImportCase& c = GetParam();
    EXPECT_EQ(Import(WriteFile("in.mid", c.file), c.keyHigh), 1);
    EXPECT_EQ(rig_.Pattern(), pattern_test::ToEvents(c.expected));
    // 6144 is the length Import passes. Even the case with no notes in the range ends with this
    // loop length instead of the seeded 3072.
    EXPECT_EQ(rig_.state->info.loopLength, 6144u);
    // The import rewinds the sequencer: index 0, and the current pointer back at the start of the
    // event buffer.
    EXPECT_EQ(rig_.sequencer().index, 0u);
    EXPECT_EQ(rig_.sequencer().current, rig_.sequencer().events);
    EXPECT_TRUE(LocksFree());
}

INSTANTIATE_TEST_SUITE_P(Files, MidiPatternImport, ::testing::ValuesIn(pattern_test::kImportCases),
                         casenames::RowName());

using MidiPatternImportLimits = MidiPatternTest;

TEST_F(MidiPatternImportLimits, TheFirst10000MatchingEventsAreKept) {
    // One note with its status byte, then 10000 running-status notes at delta 0, for 10001 in all.
    // Keys cycle through 36..51 by i % 16 and velocities through 1..100.
    Bytes events = pattern_test::Message(0, 0x99, 36, 1);
    for (int i = 1; i < 10001; ++i) // running status: delta, key, velocity
        events.insert(events.end(), {0x00, BYTE(36 + i % 16), BYTE(1 + i % 100)});
    ASSERT_EQ(
        Import(WriteFile("many.mid", Join({pattern_test::Header(0, 1, 384), pattern_test::Track(events)}))),
        1);
    const std::vector<PatternEvent> pattern = rig_.Pattern();
    // Only the first 10000 are kept. The last kept is i = 9999, so its key is 36 + 9999 % 16 = 51
    // and its velocity is 1 + 9999 % 100 = 100.
    ASSERT_EQ(pattern.size(), 10000u);
    EXPECT_EQ(pattern.back(), MakeEvent(0, 0, 0x90, BYTE(36 + 9999 % 16), BYTE(1 + 9999 % 100)));
}

// Twenty old events, then a file of one note: the count must drop to 1 and the play position
// return to 0.
TEST_F(MidiPatternImportLimits, ImportingOverAPatternClearsWhatFollowsTheNewEvents) {
    std::vector<PatternEvent> old;
    for (WORD i = 0; i < 20; ++i)
        old.push_back(MakeEvent(0, WORD(i * 10), 0x90, 40, 100));
    rig_.SetPattern(old);
    ASSERT_EQ(
        Import(WriteFile("one.mid", Join({pattern_test::Header(0, 1, 384),
                                          pattern_test::Track(pattern_test::Message(0, 0x99, 36, 1))}))),
        1);
    EXPECT_EQ(rig_.sequencer().count, 1u);
    // The slot after the single new event must read as an empty event, not as the old second event
    // at tick 10.
    EXPECT_EQ(rig_.sequencer().events[1], PatternEvent{});
    EXPECT_EQ(rig_.sequencer().position.load(), 0.0);
}

TEST_F(MidiPatternImportLimits, ADroppedMidiFileBecomesThePattern) {
    // A subfolder and an upper-case extension. The drop path keeps key 52, which the fixture's
    // default range 36..51 would drop.
    const std::string path = WriteFile(
        "drops/groove.MID", Join({pattern_test::Header(0, 1, 384),
                                  pattern_test::Track(Join({pattern_test::Message(384, 0x99, 38, 100),
                                                            pattern_test::Message(96, 0x89, 38, 0),
                                                            pattern_test::Message(0, 0x99, 52, 90)}))}));
    rig_.engine->LoadDroppedFile(0, path.c_str());
    // File times 384, 384 + 96 = 480 and 480 + 0 give ticks 384, 480 and 480 of bar 0.
    EXPECT_EQ(rig_.Pattern(),
              (std::vector<PatternEvent>{MakeEvent(0, 384, 0x90, 38, 100), MakeEvent(0, 480, 0x80, 38, 0),
                                         MakeEvent(0, 480, 0x90, 52, 90)}));
    EXPECT_EQ(rig_.state->info.loopLength, 6144u);
    // The loading flag is back to 0 once the drop has been handled.
    EXPECT_EQ(rig_.engine->loading, 0);
    EXPECT_TRUE(LocksFree());
}

} // namespace
