// The pattern clock on its own: swing, the stored event codec, seeking, dispatching due events, the wrap at
// the loop end, the transport and clearing.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "CaseNames.h"
#include "DivoDavuza/PatternSequencer.h"
#include "DivoDavuza/VoiceMixer.h"
#include "render_rig.h"

namespace {

// One row of the swing table: a pattern tick, a swing amount where 100 is full and 0 or less is
// none, and the offset in ticks the row expects SwingOffset to return.
struct SwingCase {
    const char* name;
    int tick;
    int swing;
    double offset;
};

// GoogleTest calls this to print a parameter, so a failing row shows only its name and not the raw
// struct bytes.
void PrintTo(const SwingCase& c, std::ostream* os) {
    *os << c.name;
}

class SwingOffsetTest : public ::testing::TestWithParam<SwingCase> {};

TEST_P(SwingOffsetTest, MovesEventsByTheTriangleOfHalfABeat) {
    const SwingCase& c = GetParam();
    // The period passed is half a beat, 384 >> 1 = 192 ticks. The rows describe a triangle over
    // each 192-tick span. It is zero at 0 and 192 and peaks at 96, where full swing moves an event
    // by 48. For example, tick 48 is halfway up and gives 24, and tick 144 is 48 ticks before 192
    // and also gives 24. The offset scales with swing, so 50 gives 24 at tick 96.
    EXPECT_DOUBLE_EQ(SwingOffset(c.tick, c.swing, kTicksPerBeat >> 1), c.offset);
}

// LaterBarsAlike uses 1536 * 3, which is 24 whole 192-tick spans, so the tick sits at 96 within
// its span and expects 48, the same as tick 96 itself.
INSTANTIATE_TEST_SUITE_P(
    Table, SwingOffsetTest,
    ::testing::Values(SwingCase{"EighthStays", 192, 100, 0.0}, SwingCase{"BeatStays", 384, 100, 0.0},
                      SwingCase{"SixteenthOffbeatMovesHalfItsLengthAtFull", 96, 100, 48.0},
                      SwingCase{"SecondOffbeatOfTheBeatMovesToo", 288, 100, 48.0},
                      SwingCase{"HalfwayToOffbeatMovesHalf", 48, 100, 24.0},
                      SwingCase{"PastOffbeatFallsBack", 144, 100, 24.0},
                      SwingCase{"HalfSwingHalvesTheMove", 96, 50, 24.0},
                      SwingCase{"ZeroSwingMovesNothing", 96, 0, 0.0},
                      SwingCase{"NegativeSwingMovesNothing", 96, -5, 0.0},
                      SwingCase{"LaterBarsAlike", 1536 * 3 + 96, 100, 48.0}),
    casenames::RowName());

// The twelve stored bytes are four 16-bit fields, low byte first, at offsets 0, 2, 4 and 6, then
// status, data1 and data2 at 8, 9 and 10. Byte 11 stays 0 because data3 is left value-initialised.
TEST(PatternEventCodec, WritesTheDocumentedOffsetsLittleEndian) {
    PatternEvent event{};
    event.bar = 0x0102;
    event.beat = 0x0304;
    event.tick = 0x0506;
    event.flags = 0xFFFE;
    event.status = 0x99;
    event.data1 = 38;
    event.data2 = 100;
    std::array<BYTE, kPatternEventBytes> bytes{};
    EncodePatternEvent(event, bytes.data());
    const std::array<BYTE, kPatternEventBytes> expected = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05,
                                                           0xFE, 0xFF, 0x99, 38,   100,  0};
    EXPECT_EQ(bytes, expected);

    const PatternEvent back = DecodePatternEvent(bytes.data());
    EXPECT_EQ(back.bar, event.bar);
    EXPECT_EQ(back.beat, event.beat);
    EXPECT_EQ(back.tick, event.tick);
    EXPECT_EQ(back.flags, event.flags);
    // Message() packs status into the low byte, then data1 and data2 above it, so the decoded
    // event gives back the same message the bytes were built from.
    EXPECT_EQ(back.Message(), 0x99u | (38u << 8) | (100u << 16));
}

TEST(PatternEventTime, CountsBarsAndBeatsInTicks) {
    PatternEvent event{};
    event.bar = 2;
    event.beat = 1;
    event.tick = 5;
    // Time counts bar * beatsPerBar * ticksPerBeat + beat * ticksPerBeat + tick, here 2 * 4 * 384
    // + 384 + 5 = 3461.
    EXPECT_EQ(event.Time(kTicksPerBeat, kBeatsPerBar), 2.0 * 1536 + 384 + 5);
}

// A rig whose splits have no waves: notes are recorded on the active list but start no voice, so a test can
// see which messages reached the handler.
class SequencerTest : public ::testing::Test {
  protected:
    // The rig is declared first so it is built before the two references below bind into its state
    // and engine.
    RenderRig rig;
    PatternSequencer& sequencer = rig.state->sequencer;
    DivoDavuza& engine = *rig.engine;

    // Counts the notes the handler recorded by walking the active list from First() with Next()
    // until it answers null.
    int ActiveNotes() const {
        int notes = 0;
        const NoteList& list = rig.state->activeList;
        for (const NoteNode* node = list.First(); node; node = list.Next(node))
            ++notes;
        return notes;
    }
};

TEST_F(SequencerTest, CreationLeavesAnEmptyStoppedPatternAndTheTimingBlock) {
    EXPECT_NE(sequencer.lock, nullptr);
    EXPECT_NE(sequencer.events, nullptr);
    EXPECT_EQ(sequencer.count, 0u);
    EXPECT_EQ(sequencer.microsecondsPerTick, 1302u);
    EXPECT_EQ(sequencer.ticksPerBeat, 384);
    EXPECT_EQ(sequencer.beatsPerBar, 4);
    EXPECT_EQ(sequencer.transport, TRANSPORT_STOPPED);
}

// Seek finds the first event whose time is not before the position. At 96 the events at 0, 96 and
// 384 give index 1, and current points at the same slot. At 96.5 the event at 96 lies before the
// position, so the index moves on to 2. Seeking only moves the cursor and starts no note.
TEST_F(SequencerTest, SeekStopsAtTheFirstEventNotBeforeThePositionAndDispatchesNothing) {
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(96, 1), NoteOnAt(384, 2)});
    engine.SeekPattern(96.0);
    EXPECT_EQ(sequencer.index, 1u);
    EXPECT_EQ(sequencer.current, sequencer.events + 1);
    EXPECT_EQ(sequencer.position, 96.0);
    EXPECT_EQ(ActiveNotes(), 0);

    engine.SeekPattern(96.5);
    EXPECT_EQ(sequencer.index, 2u);
}

// Seek compares against swung times. At 120 the event still lies ahead at 144, so the index stays
// 0. At 144.5 it has passed, so the index is 1.
TEST_F(SequencerTest, SeekComparesSwungTimes) {
    rig.state->info.swing = 100; // the event at 96 plays at 144
    rig.SetPattern({NoteOnAt(96, 1)});
    engine.SeekPattern(120.0);
    EXPECT_EQ(sequencer.index, 0u);
    engine.SeekPattern(144.5);
    EXPECT_EQ(sequencer.index, 1u);
}

// Reference check: events every 24 ticks over two bars, with keys cycling through 16 splits. For
// each swing and each position, in steps of 6.5 so that positions fall between ticks, the expected
// index is found by a linear scan. The scan counts events whose swung time, using the 192-tick
// period, is strictly before the position. ASSERT stops at the first mismatch and reports the
// swing and position.
TEST_F(SequencerTest, SeekFindsWhatAScanFromTheFirstEventFinds) {
    std::vector<PatternEvent> events;
    for (DWORD tick = 0; tick < 2 * kTicksPerBar; tick += 24)
        events.push_back(NoteOnAt(tick, int(tick / 24) % 16));
    rig.SetPattern(events);
    for (const int swing : {0, 33, 100}) {
        rig.state->info.swing = DWORD(swing);
        for (double position = 0.0; position < 2 * kTicksPerBar + 10; position += 6.5) {
            DWORD expected = 0;
            while (expected < events.size() &&
                   events[expected].Time(kTicksPerBeat, kBeatsPerBar) +
                           SwingOffset(int(events[expected].Time(kTicksPerBeat, kBeatsPerBar)), swing, 192) <
                       position)
                ++expected;
            engine.SeekPattern(position);
            ASSERT_EQ(sequencer.index, expected) << "swing " << swing << " position " << position;
        }
    }
}

// The seek leaves the cursor on the event at 384. NextEventDistance dispatches it at once, since
// it is due at the current position. It then answers the distance to the event at 768, 768 - 384 =
// 384, and leaves the index on that event.
TEST_F(SequencerTest, EventAtTheStartIsDispatchedBeforeTheFirstChunk) {
    rig.SetPattern({NoteOnAt(384, 0), NoteOnAt(768, 1)});
    engine.SeekPattern(384.0);
    const double distance = engine.NextEventDistance(384.0, 1000.0);
    EXPECT_EQ(ActiveNotes(), 1);
    EXPECT_EQ(distance, 384.0); // up to the next event
    EXPECT_EQ(sequencer.index, 1u);
}

// NextEventTime dispatches every event due at the given time and answers the swung time of the
// next one. From 0 it plays the event at 0 and answers 144. At 143.5 nothing is due. At 144 it
// plays the second event, answers infinity because no event is left, and moves the position to
// 144.
TEST_F(SequencerTest, NextEventTimeDispatchesWhatIsDueAndAnswersTheNextSwungTime) {
    rig.state->info.swing = 100; // the event at 96 plays at 144
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(96, 1)});
    engine.SeekPattern(0.0);
    EXPECT_EQ(engine.NextEventTime(0.0), 144.0);
    EXPECT_EQ(ActiveNotes(), 1);
    EXPECT_EQ(engine.NextEventTime(143.5), 144.0); // nothing due yet
    EXPECT_EQ(engine.NextEventTime(144.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ActiveNotes(), 2);
    EXPECT_EQ(sequencer.position, 144.0);
}

// The distance is the minimum of three candidates. From 100, the span of 50 is below the event
// distance 1000 - 100 = 900. After seeking to 1200, the event at 1000 lies behind the cursor, so
// the loop end decides: 1536 - 1200 = 336. The event at 1000 is never dispatched because the seek
// skipped it.
TEST_F(SequencerTest, DistanceIsTheSmallestOfEventLoopEndAndSpan) {
    rig.SetPattern({NoteOnAt(1000, 0)});
    engine.SeekPattern(100.0);
    EXPECT_EQ(engine.NextEventDistance(100.0, 50.0), 50.0);    // span
    EXPECT_EQ(engine.NextEventDistance(100.0, 5000.0), 900.0); // next event
    engine.SeekPattern(1200.0);
    EXPECT_EQ(engine.NextEventDistance(1200.0, 5000.0), 336.0); // loop end, no event left
    EXPECT_EQ(ActiveNotes(), 0);
}

// With no events, only the span and the loop end remain. From 0 the span of 100 wins, and from
// 1500 the loop end gives 1536 - 1500 = 36.
TEST_F(SequencerTest, EmptyPatternDispatchesNothing) {
    engine.SeekPattern(0.0);
    EXPECT_EQ(engine.NextEventDistance(0.0, 100.0), 100.0);
    EXPECT_EQ(engine.NextEventDistance(1500.0, 100.0), 36.0);
    EXPECT_EQ(ActiveNotes(), 0);
}

// All three entries sit at time 0, so one call passes the whole buffer, leaving index 3. Only the
// full note-on at the end adds an active note.
TEST_F(SequencerTest, NextEventDistanceSkipsOnlyEntriesWhoseWholeMessageIsZero) {
    PatternEvent empty{};
    PatternEvent noteWithoutStatus = NoteOnAt(0, 0);
    noteWithoutStatus.status = 0; // 0x40 0x7F: the handler ignores it as a data byte
    rig.SetPattern({empty, noteWithoutStatus, NoteOnAt(0, 1)});
    engine.SeekPattern(0.0);
    engine.NextEventDistance(0.0, 10.0);
    EXPECT_EQ(sequencer.index, 3u);
    EXPECT_EQ(ActiveNotes(), 1);
}

// The pattern is a note-on at 0, then at the loop end 1536 a note-on for split 1 and a note-off
// for split 0, then a note-on at 1600. Dispatching up to 1536 passes the three entries up to the
// loop end. Only the note-off has an effect, and the entry at 1600 stays ahead of the cursor.
TEST_F(SequencerTest, WrapDropsNoteOnsAtTheLoopEndButDispatchesNoteOffs) {
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(1536, 1), NoteOffAt(1536, 0), NoteOnAt(1600, 2)});
    engine.SeekPattern(0.0);
    engine.NextEventDistance(0.0, 10.0);
    ASSERT_EQ(ActiveNotes(), 1);
    engine.DispatchEventsUpTo(1536.0, 1);
    EXPECT_EQ(ActiveNotes(), 0);    // the note-off released split 0's note; split 1's note-on never came
    EXPECT_EQ(sequencer.index, 3u); // the event beyond the loop end is left
}

// Here split 0 has a two-second wave, so the note-on starts a real mixer voice. Reaching the loop
// end must stop it even though no note-off is stored.
TEST_F(SequencerTest, WrapReleasesWhateverStillSounds) {
    rig.SetWave(0, std::vector<SHORT>(44100 * 2, 1000));
    rig.SetPattern({NoteOnAt(0, 0)});
    engine.SeekPattern(0.0);
    engine.NextEventDistance(0.0, 10.0);
    ASSERT_EQ(engine.mixer->CountActiveVoices(), 1);
    engine.DispatchEventsUpTo(1536.0, 1);
    EXPECT_EQ(engine.mixer->CountActiveVoices(), 0);
}

// This call passes 0 as the second argument, unlike the other wrap tests. The status-zero entry
// and the note-off are both passed, giving index 2, and no note is left active.
TEST_F(SequencerTest, StatusZeroEntriesNeverReachTheHandlerAtTheWrap) {
    PatternEvent noteWithoutStatus = NoteOnAt(100, 0);
    noteWithoutStatus.status = 0;
    rig.SetPattern({noteWithoutStatus, NoteOffAt(200, 0)});
    engine.SeekPattern(0.0);
    engine.DispatchEventsUpTo(1536.0, 0);
    EXPECT_EQ(sequencer.index, 2u);
    EXPECT_EQ(ActiveNotes(), 0);
}

// The buffer is filled to capacity with note-offs at tick i / 8, and all of them lie before 1535,
// so the seek passes every one. The distance is then only the remaining 1536 - 1535 = 1 to the
// loop end.
TEST_F(SequencerTest, AFullBufferIsNeverReadPastItsEnd) {
    std::vector<PatternEvent> events;
    for (DWORD i = 0; i < kMaxPatternEvents; ++i)
        events.push_back(NoteOffAt(i / 8, i % 16));
    rig.SetPattern(events);
    engine.SeekPattern(1535.0);
    EXPECT_EQ(sequencer.index, kMaxPatternEvents);
    EXPECT_EQ(engine.NextEventDistance(1535.0, 10.0), 1.0);
    engine.DispatchEventsUpTo(1536.0, 1);
    EXPECT_EQ(sequencer.index, kMaxPatternEvents);

    // A count above capacity still leaves the index at kMaxPatternEvents after the seek and the
    // dispatch.
    sequencer.count = kMaxPatternEvents + 5; // a writer's bad count is held to the buffer
    engine.SeekPattern(1535.0);
    engine.DispatchEventsUpTo(1536.0, 1);
    EXPECT_EQ(sequencer.index, kMaxPatternEvents);
}

// One note is played directly under the lock and a second copy is queued. StartTransport answers
// 1, empties the message queue, stops every mixer voice, clears the active list and sets the
// transport to playing.
TEST_F(SequencerTest, StartDropsQueuedMessagesAndSilencesEveryVoice) {
    rig.SetWave(0, std::vector<SHORT>(44100 * 2, 1000));
    rig.state->splits[0].releaseTime = 10; // a stop must not wait for the fade
    {
        DivoDavuza::LockScope lock(engine);
        engine.HandleMidiMessage(NoteOnAt(0, 0).Message());
        engine.QueueMidiMessage(NoteOnAt(0, 0).Message());
    }
    ASSERT_EQ(engine.mixer->CountActiveVoices(), 1);
    EXPECT_EQ(engine.StartTransport(), 1);
    EXPECT_EQ(engine.messageCount, 0);
    EXPECT_EQ(engine.mixer->CountActiveVoices(), 0);
    EXPECT_EQ(ActiveNotes(), 0);
    EXPECT_EQ(sequencer.transport, TRANSPORT_PLAYING);

    {
        DivoDavuza::LockScope lock(engine);
        engine.HandleMidiMessage(NoteOnAt(0, 0).Message());
    }
    // Starting while already playing silences the note played since the last start. Stop then
    // answers 1 as well and sets the transport to stopped.
    EXPECT_EQ(engine.StartTransport(), 1); // again while playing: silence again
    EXPECT_EQ(engine.mixer->CountActiveVoices(), 0);
    EXPECT_EQ(engine.StopTransport(), 1);
    EXPECT_EQ(sequencer.transport, TRANSPORT_STOPPED);
}

// Start and stop change only the transport. The position 500 and the index 2 set by the seek, past
// both events, are left for the next render to use.
TEST_F(SequencerTest, TransportLeavesThePositionToTheNextRender) {
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(384, 1)});
    engine.SeekPattern(500.0);
    engine.StartTransport();
    EXPECT_EQ(sequencer.position, 500.0);
    EXPECT_EQ(sequencer.index, 2u);
    engine.StopTransport();
    EXPECT_EQ(sequencer.position, 500.0);
}

// The transport is started before the seek, so the note at 0 sounds while playing. ClearPattern
// must then stop that voice, zero the count, index, cursor and position, and blank the event
// slots, yet leave the transport playing.
TEST_F(SequencerTest, ClearWhilePlayingSilencesAndKeepsTheTransportRunning) {
    rig.SetWave(0, std::vector<SHORT>(44100 * 2, 1000));
    rig.SetPattern({NoteOnAt(0, 0), NoteOnAt(384, 1)});
    engine.StartTransport();
    engine.SeekPattern(0.0);
    engine.NextEventDistance(0.0, 10.0);
    ASSERT_EQ(engine.mixer->CountActiveVoices(), 1);

    engine.ClearPattern(&sequencer);
    EXPECT_EQ(engine.mixer->CountActiveVoices(), 0);
    EXPECT_EQ(sequencer.count, 0u);
    EXPECT_EQ(sequencer.index, 0u);
    EXPECT_EQ(sequencer.current, sequencer.events);
    EXPECT_EQ(sequencer.position, 0.0);
    EXPECT_EQ(sequencer.transport, TRANSPORT_PLAYING);
    const PatternEvent blank{};
    for (DWORD i = 0; i < 2; ++i)
        EXPECT_EQ(sequencer.events[i].Message(), blank.Message());
}

// With 0 as the second argument, ResetSequencer zeroes the count and stops the transport but keeps
// the stored bytes, so event 0 still holds 0x90. With 1 it also zeroes the events.
TEST_F(SequencerTest, ResetClearsOnlyWhenAsked) {
    rig.SetPattern({NoteOnAt(0, 0)});
    engine.StartTransport();
    engine.ResetSequencer(&sequencer, 0);
    EXPECT_EQ(sequencer.count, 0u);
    EXPECT_EQ(sequencer.transport, TRANSPORT_STOPPED);
    EXPECT_EQ(sequencer.events[0].status, 0x90); // kept for a reader that fills it again
    engine.ResetSequencer(&sequencer, 1);
    EXPECT_EQ(sequencer.events[0].status, 0);
}

// After the buffer is freed, seek, distance, dispatch and clear all run on a null buffer. The
// distance then answers the span, 5, as for an empty pattern.
TEST_F(SequencerTest, FreeingTheBufferLeavesASafeEmptySequencer) {
    engine.FreeEventBuffer(&sequencer);
    EXPECT_EQ(sequencer.events, nullptr);
    engine.SeekPattern(10.0);
    EXPECT_EQ(engine.NextEventDistance(10.0, 5.0), 5.0);
    engine.DispatchEventsUpTo(1536.0, 1);
    engine.ClearPattern(&sequencer);
    engine.AllocEventBuffer(&sequencer); // so that the rig can free it again
    EXPECT_NE(sequencer.events, nullptr);
}

} // namespace
