// Reading events: how the bytes of a track become event records (running status, meta events, tempo, system
// exclusive), where a track ends, and reading several tracks in turn.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "engine_midifile/midifile_fixture.h"

using namespace smf_test;

namespace {

class DecodeTable : public MidiFileTest, public ::testing::WithParamInterface<DecodeCase> {};

// Each row's track is wrapped into a one-track file and opened afresh.
TEST_P(DecodeTable, TrackYieldsExactlyTheseRecords) {
    const DecodeCase& c = GetParam();
    ASSERT_EQ(OpenImage(SingleTrackFile(c.events, c.endOfTrack)), 1);
    // Batches of 3 split the records of one message, such as the four system exclusive pieces,
    // across separate calls.
    EXPECT_EQ(ReadTrack(0, 3), c.expected);
    MidiEventRecord more;
    EXPECT_EQ(ReadMidiEvents(handle_, 0, &more, 1), 0u) << "the track stays ended";
}

INSTANTIATE_TEST_SUITE_P(MidiFile, DecodeTable, ::testing::ValuesIn(kDecodeCases), casenames::RowName());

TEST_F(MidiFileTest, EndOfTrackEndsReadingUntilRewind) {
    // Two notes in one track, the second 10 ticks after the first.
    ASSERT_EQ(OpenImage(SingleTrackFile(Join({NoteOn(0, 36), NoteOn(10, 38)}))), 1);
    MidiEventRecord records[4];
    EXPECT_EQ(ReadMidiEvents(handle_, 0, records, 4), 2u);
    // Once the end of the track is reached, further reads give nothing.
    EXPECT_EQ(ReadMidiEvents(handle_, 0, records, 4), 0u);
    // In read mode RewindMidiFile answers 0 and puts the track back at its start.
    EXPECT_EQ(RewindMidiFile(handle_), 0);
    ASSERT_EQ(ReadMidiEvents(handle_, 0, records, 4), 2u);
    EXPECT_EQ(records[1], Event(10, 0x99, 38, 100));
}

TEST_F(MidiFileTest, RewindInsideSystemExclusiveStartsCleanly) {
    // The system exclusive message gives four pieces (start, 0x43, 0x10, 0xF7) and the note a
    // fifth record with delta 4.
    ASSERT_EQ(OpenImage(SingleTrackFile({0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x04, 0x99, 0x24, 0x64})), 1);
    MidiEventRecord records[8];
    // Stops after two pieces, inside the message.
    ASSERT_EQ(ReadMidiEvents(handle_, 0, records, 2), 2u);
    RewindMidiFile(handle_);
    // All five come back from the opening piece, so nothing of the half-read message survives the
    // rewind.
    ASSERT_EQ(ReadMidiEvents(handle_, 0, records, 8), 5u);
    EXPECT_EQ(records[0], Event(0, 0xF0, 0xF0));
    EXPECT_EQ(records[4], Event(4, 0x99, 0x24, 0x64));
}

TEST_F(MidiFileTest, RequestsOutsideTheFileReadNothing) {
    ASSERT_EQ(OpenImage(SingleTrackFile(NoteOn(0, 36))), 1);
    MidiEventRecord record;
    // Track 1 does not exist and -1 is out of range; a null buffer or handle also reads nothing.
    EXPECT_EQ(ReadMidiEvents(handle_, 1, &record, 1), 0u);
    EXPECT_EQ(ReadMidiEvents(handle_, -1, &record, 1), 0u);
    EXPECT_EQ(ReadMidiEvents(handle_, 0, nullptr, 1), 0u);
    EXPECT_EQ(ReadMidiEvents(nullptr, 0, &record, 1), 0u);
    // The note is still there, so none of the refused calls moved the track.
    EXPECT_EQ(ReadMidiEvents(handle_, 0, &record, 1), 1u);
}

// Tracks larger than one read buffer, read in turn in uneven batches, give the same events as read alone.
TEST_F(MidiFileTest, TracksReadInTurnKeepTheirOwnPlace) {
    Bytes tracks[3];
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 3000 + 700 * t; ++i) { // about 12 to 17 kilobytes each
            // Keys t × 40 + i % 37 keep the tracks apart (0 to 36, 40 to 76, 80 to 116); deltas
            // run 0 to 99.
            const Bytes note = NoteOn(BYTE(i % 100), BYTE(t * 40 + i % 37), BYTE(i % 128));
            tracks[t].insert(tracks[t].end(), note.begin(), note.end());
        }
    const Bytes image = Join({Header(1, 3, 480), Track(tracks[0]), Track(tracks[1]), Track(tracks[2])});

    ASSERT_EQ(OpenImage(image), 3);
    Records alone[3];
    for (int t = 0; t < 3; ++t)
        alone[t] = ReadTrack(t);
    RewindMidiFile(handle_);
    Records interleaved[3];
    // The loop ends after a round in which every track gave nothing.
    for (bool more = true; more;) {
        more = false;
        for (int t = 0; t < 3; ++t) {
            // Batch sizes of 1 to 7 change with the track and the count already read, so the
            // tracks' reads fall out of step.
            Records piece(1 + (t * 3 + interleaved[t].size()) % 7);
            const DWORD got = ReadMidiEvents(handle_, t, piece.data(), DWORD(piece.size()));
            interleaved[t].insert(interleaved[t].end(), piece.begin(), piece.begin() + got);
            more = more || got > 0;
        }
    }
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(alone[t].size(), size_t(3000 + 700 * t));
        EXPECT_EQ(interleaved[t], alone[t]) << "track " << t;
    }
}

TEST_F(MidiFileTest, MetaEventsAreFoundWithTheirAbsoluteTimes) {
    // The reader carries the text's delta into the note, so the note's record has delta 16 + 32 =
    // 48.
    const Bytes events = {0x10, 0xFF, 0x01, 0x03, 'o', 'n', 'e',  // text at 16
                          0x20, 0x99, 0x24, 0x64,                 // note at 48
                          0x08, 0x24, 0x00,                       // running status at 56
                          0x04, 0xFF, 0x01, 0x00,                 // empty text at 60
                          0x02, 0xFF, 0x06, 0x01, 'm',            // marker at 62
                          0x01, 0xFF, 0x01, 0x03, 't', 'w', 'o'}; // text at 63
    ASSERT_EQ(OpenImage(SingleTrackFile(events)), 1);
    const BYTE* data = nullptr;
    DWORD length = 0;
    // Answers the absolute time of the next meta event of that type and points data at its bytes;
    // each call goes on past the last one found.
    ASSERT_EQ(GetMidiMetaEvent(handle_, 0, 0x01, &data, &length), 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "one");
    // An empty text gives a null pointer and length 0.
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 0x01, &data, &length), 60);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(GetMidiMetaEvent(handle_, 0, 0x01, &data, &length), 63);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "two");
    // Past the last text the search answers -1.
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 0x01, &data, &length), -1);
    // A search for the marker type still finds it at 62, though the text searches have passed it.
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 0x06, &data, &length), 62);
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 0x51, &data, &length), -1);
    // A type with no event in the track, or 128, answers -1.
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 128, &data, &length), -1);

    // The search leaves the track's reading where it was.
    EXPECT_EQ(ReadTrack(0), (Records{Event(48, 0x99, 0x24, 0x64), Event(8, 0x99, 0x24, 0x00)}));
}

} // namespace
