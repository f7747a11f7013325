// Writing files: the exact bytes of variable-length quantities, running status, meta, tempo and system
// exclusive events, chunk lengths checked by an independent chunk walk, and round trips through the reader.
#include <gtest/gtest.h>

#include <cstring>

#include "CaseNames.h"
#include "engine_midifile/midifile_fixture.h"

using namespace smf_test;

namespace {

// The chunks of a written file, walked by their lengths, which must fit the file exactly.
struct WrittenFile {
    Bytes header;              // the 6 header bytes
    std::vector<Bytes> tracks; // the data of each "MTrk"
};

::testing::AssertionResult WalkChunks(const Bytes& file, WrittenFile& walked) {
    // Walks from offset 0 by each chunk's big-endian 32-bit length; the file must end exactly at a
    // chunk end.
    std::size_t at = 0;
    while (at < file.size()) {
        // Fewer than 8 bytes left cannot hold an id and a length.
        if (file.size() - at < 8)
            return ::testing::AssertionFailure() << "partial chunk header at " << at;
        const std::string id(file.begin() + at, file.begin() + at + 4);
        const std::size_t length =
            std::size_t(file[at + 4]) << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7];
        // The subtraction cannot wrap, since at least 8 bytes remain here.
        if (file.size() - at - 8 < length)
            return ::testing::AssertionFailure() << id << " at " << at << " runs past the end";
        const Bytes data(file.begin() + at + 8, file.begin() + at + 8 + length);
        // Only the first chunk may be "MThd"; every later chunk must be "MTrk", and anything else
        // fails the walk.
        if (at == 0 && id == "MThd")
            walked.header = data;
        else if (id == "MTrk")
            walked.tracks.push_back(data);
        else
            return ::testing::AssertionFailure() << "unexpected chunk " << id << " at " << at;
        at += 8 + length;
    }
    return ::testing::AssertionSuccess();
}

class MidiWriteTest : public MidiFileTest {
  protected:
    // Write mode answers 0; format goes in by pointer as for reading.
    void Create(int format = 0) {
        CloseMidiFile(&handle_);
        ASSERT_EQ(OpenMidiFile(&handle_, (folder_ / "out.mid").c_str(), &format, 'w'), 0);
    }
    void Write(int track, const Records& records) {
        // Every record passed must be accepted.
        EXPECT_EQ(WriteMidiEvents(handle_, track, records.data(), DWORD(records.size())), records.size());
    }
    // Closes the file and walks its chunks.
    WrittenFile Finish() {
        CloseMidiFile(&handle_);
        // Closing sets the handle to null.
        EXPECT_EQ(handle_, nullptr);
        WrittenFile walked;
        EXPECT_TRUE(WalkChunks(ReadFixture(folder_, "out.mid"), walked));
        return walked;
    }
};

using casenames::PrintTo;

// Variable-length quantities, by the standard: seven bits per byte, most significant first, bit 7 on all
// but the last; at most four bytes, so larger values are written as the largest.
struct VariableLengthCase {
    DWORD value;
    Bytes bytes;
};
// Rows are printed by value alone, since the byte list shows in the failure message.
void PrintTo(const VariableLengthCase& row, std::ostream* out) {
    *out << "value " << row.value;
}

class VariableLengthTable : public MidiWriteTest, public ::testing::WithParamInterface<VariableLengthCase> {};

TEST_P(VariableLengthTable, DeltaTimeIsWrittenInStandardForm) {
    Create();
    // One channel 10 note whose delta is the value under test.
    Write(0, {Event(GetParam().value, 0x99, 0x24, 0x64)});
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0], Join({GetParam().bytes, {0x99, 0x24, 0x64}, kEndOfTrack}));
}

// Example: 0x2000 is 8192, groups 1000000 and 0000000, giving 0xC0 0x00; 0xFFFFFFFF is written as
// 0x0FFFFFFF.
INSTANTIATE_TEST_SUITE_P(MidiFile, VariableLengthTable,
                         ::testing::Values(VariableLengthCase{0x00, {0x00}}, VariableLengthCase{0x40, {0x40}},
                                           VariableLengthCase{0x7F, {0x7F}},
                                           VariableLengthCase{0x80, {0x81, 0x00}},
                                           VariableLengthCase{0x2000, {0xC0, 0x00}},
                                           VariableLengthCase{0x3FFF, {0xFF, 0x7F}},
                                           VariableLengthCase{0x4000, {0x81, 0x80, 0x00}},
                                           VariableLengthCase{0x100000, {0xC0, 0x80, 0x00}},
                                           VariableLengthCase{0x1FFFFF, {0xFF, 0xFF, 0x7F}},
                                           VariableLengthCase{0x200000, {0x81, 0x80, 0x80, 0x00}},
                                           VariableLengthCase{0x8000000, {0xC0, 0x80, 0x80, 0x00}},
                                           VariableLengthCase{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
                                           VariableLengthCase{0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

// The file a drum pattern export makes: tempo and a text in track 0, the notes in track 1.
TEST_F(MidiWriteTest, TwoTrackFileHasTheseExactBytes) {
    Create(0);
    // Arguments are track, type, data and the event's delta time.
    EXPECT_EQ(WriteMidiMeta(handle_, 0, 0x51, "\x07\xA1\x20", 0), 0);
    // A text type takes its length from the string: 14, written 0x0E.
    EXPECT_EQ(WriteMidiMeta(handle_, 0, 0x7F, "Ostrel Tamboro", 0), 0);
    // SetMidiDivision answers the division it set; set after events were written, it still reaches
    // the header.
    EXPECT_EQ(SetMidiDivision(handle_, 384), 384);
    Write(1, {Event(0, 0x99, 0x24, 0x64), Event(96, 0x99, 0x26, 0x64), Event(0, 0x89, 0x24, 0x00)});
    CloseMidiFile(&handle_);

    // Two tracks make the header say format 1 though 0 was asked, with division 0x0180 = 384.
    // Track 0 holds 7 + 4 + 14 + 4 = 29 bytes and track 1 11 + 4 = 15, its second note written
    // without the repeated 0x99 status.
    const Bytes expected = Join({
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0x00, 0x01, 0x00, 0x02, 0x01, 0x80},
        {'M', 'T', 'r', 'k', 0, 0, 0, 29},
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
        {0x00, 0xFF, 0x7F, 0x0E},
        Text("Ostrel Tamboro"),
        {0x00, 0xFF, 0x2F, 0x00},
        {'M', 'T', 'r', 'k', 0, 0, 0, 15},
        {0x00, 0x99, 0x24, 0x64, 0x60, 0x26, 0x64, 0x00, 0x89, 0x24, 0x00},
        {0x00, 0xFF, 0x2F, 0x00},
    });
    EXPECT_EQ(ReadFixture(folder_, "out.mid"), expected);
}

TEST_F(MidiWriteTest, OneTrackKeepsTheFormatGiven) {
    for (int format : {0, 1}) {
        Create(format);
        // Writing only to track 3 still gives a single chunk, and the header counts one track.
        Write(3, {Event(0, 0x99, 0x24, 0x64)});
        const WrittenFile file = Finish();
        EXPECT_EQ(file.header, (Bytes{0, BYTE(format), 0, 1, 0x01, 0xE0})) << "division 480 until set";
        EXPECT_EQ(file.tracks.size(), 1u);
    }
}

TEST_F(MidiWriteTest, ReturningToAnEarlierTrackStartsAnotherChunk) {
    Create(0);
    Write(0, {Event(0, 0x99, 36, 100)});
    Write(1, {Event(0, 0x99, 40, 100)});
    // Going back to track 0 after track 1 opens a third chunk, so the header says format 1 with 3
    // tracks, though 0 was asked.
    Write(0, {Event(0, 0x99, 44, 100)});
    const WrittenFile file = Finish();
    EXPECT_EQ(file.header, (Bytes{0, 1, 0, 3, 0x01, 0xE0}));
    ASSERT_EQ(file.tracks.size(), 3u);
    EXPECT_EQ(file.tracks[2], Join({{0x00, 0x99, 44, 100}, kEndOfTrack}));
}

TEST_F(MidiWriteTest, FileWithoutTracksIsAHeaderAlone) {
    Create(0);
    SetMidiDivision(handle_, 96);
    const WrittenFile file = Finish();
    // Format 0, zero tracks, division 96.
    EXPECT_EQ(file.header, (Bytes{0, 0, 0, 0, 0, 96}));
    EXPECT_TRUE(file.tracks.empty());
}

// Running status: a status byte is left out after the same status, and given again after every meta, tempo
// and system exclusive event, which other readers take as cancelling it.
TEST_F(MidiWriteTest, RunningStatusIsClearedByMetaAndSystemExclusiveEvents) {
    Create();
    Write(0, {Event(0, 0x99, 36, 100), Event(0, 0x99, 38, 100)});
    WriteMidiMeta(handle_, 0, 0x01, "a", 0);
    // A record of status 0x00 is written as a tempo meta event, FF 51 03 with its three bytes.
    Write(0, {Event(0, 0x99, 40, 100), Event(0, 0x00, 0x07, 0xA1, 0x20), Event(0, 0x99, 42, 100)});
    Write(0, {Event(0, 0xF0, 0xF0), Event(0, 0xF0, 0x43), Event(0, 0xF0, 0xF7), Event(0, 0x99, 44, 100)});
    Write(0, {Event(0, 0xC9, 5), Event(0, 0xC9, 6), Event(0, 0x99, 46, 100)});
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 1u);
    // The system exclusive length 2 counts the 0x43 byte and the closing 0xF7; 0xC9 takes one data
    // byte, so its running form is delta then 6.
    EXPECT_EQ(file.tracks[0], Join({{0x00, 0x99, 36, 100, 0x00, 38, 100},
                                    {0x00, 0xFF, 0x01, 0x01, 'a'},
                                    {0x00, 0x99, 40, 100},
                                    {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                    {0x00, 0x99, 42, 100},
                                    {0x00, 0xF0, 0x02, 0x43, 0xF7},
                                    {0x00, 0x99, 44, 100},
                                    {0x00, 0xC9, 5, 0x00, 6},
                                    {0x00, 0x99, 46, 100},
                                    kEndOfTrack}));
}

TEST_F(MidiWriteTest, SystemExclusiveIsWrittenWithItsLength) {
    Create();
    Records message = {Event(5, 0xF0, 0xF0)};
    for (int i = 0; i < 3000; ++i)
        message.push_back(Event(0, 0xF0, BYTE(i & 0x7F)));
    message.push_back(Event(0, 0xF0, 0xF7));
    Write(0, message);
    const WrittenFile file = Finish();
    // 3001 is 23 × 128 + 57, so the length is written 0x97 0x39: 3000 data bytes plus the closing
    // 0xF7.
    Bytes expected = {0x05, 0xF0, 0x80 | (3001 >> 7), 3001 & 0x7F};
    for (int i = 0; i < 3000; ++i)
        expected.push_back(BYTE(i & 0x7F));
    expected.push_back(0xF7);
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0], Join({expected, kEndOfTrack}));
}

TEST_F(MidiWriteTest, UnfinishedSystemExclusiveIsClosedBeforeTheNextEvent) {
    Create();
    // A note arrives while a message is open, two pieces come with no opening piece, and the last
    // message is still open at close.
    Write(0, {Event(0, 0xF0, 0xF0), Event(0, 0xF0, 0x43), Event(2, 0x99, 36, 100), Event(0, 0xF0, 0x10),
              Event(0, 0xF0, 0xF7), Event(0, 0xF0, 0xF0), Event(0, 0xF0, 0x7E)});
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 1u);
    // The open message is closed with 0xF7 before the note, the pieces 0x10 and 0xF7 without an
    // opening piece leave no bytes, and the last message gets its 0xF7 at close.
    EXPECT_EQ(file.tracks[0],
              Join({{0x00, 0xF0, 0x02, 0x43, 0xF7, 0x02, 0x99, 36, 100, 0x00, 0xF0, 0x02, 0x7E, 0xF7},
                    kEndOfTrack}));
}

TEST_F(MidiWriteTest, RecordsThatAreNoMessagePassTheirDeltaOn) {
    Create();
    Write(0, {Event(10, 0x09, 36, 100), Event(3, 0xF8, 0), Event(5, 0x99, 36, 100)});
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 1u);
    // 0x09 has no high bit and is not the tempo status 0x00, and 0xF8 is not written either; their
    // deltas reach the note: 10 + 3 + 5 = 18.
    EXPECT_EQ(file.tracks[0], Join({{18, 0x99, 36, 100}, kEndOfTrack}));
}

// One meta type, the data passed to WriteMidiMeta, and the bytes that must follow the delta time.
struct MetaCase {
    const char* name;
    int type;
    Bytes data;     // what the caller passes (text types: without the terminating zero)
    Bytes expected; // the bytes after the delta time
};

// Types of a fixed size take that many bytes whatever the string holds, text types take the
// string's length, and other types are written with length 0, their data dropped.
const MetaCase kMetaCases[] = {
    {"SequenceNumberTakesTwo", 0x00, {0x00, 0x07}, {0xFF, 0x00, 0x02, 0x00, 0x07}},
    {"TextTakesItsLength", 0x01, Text("Groove"), Join({{0xFF, 0x01, 0x06}, Text("Groove")})},
    {"TrackNameTakesItsLength", 0x03, Text("Drums"), Join({{0xFF, 0x03, 0x05}, Text("Drums")})},
    {"CuePointTakesItsLength", 0x07, Text("go"), Join({{0xFF, 0x07, 0x02}, Text("go")})},
    {"ChannelPrefixTakesOne", 0x20, {0x09}, {0xFF, 0x20, 0x01, 0x09}},
    {"TempoTakesThree", 0x51, {0x07, 0xA1, 0x20}, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
    {"SmpteOffsetTakesFive", 0x54, {1, 2, 3, 4, 5}, {0xFF, 0x54, 0x05, 1, 2, 3, 4, 5}},
    {"TimeSignatureTakesFour", 0x58, {4, 2, 24, 8}, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
    {"KeySignatureTakesTwo", 0x59, {0x01, 0x00}, {0xFF, 0x59, 0x02, 0x01, 0x00}},
    {"SequencerSpecificTakesItsLength", 0x7F, Text("ab"), Join({{0xFF, 0x7F, 0x02}, Text("ab")})},
    {"EndOfTrackTakesNone", 0x2F, {}, {0xFF, 0x2F, 0x00}},
    {"OtherTypesTakeNone", 0x21, {0x05}, {0xFF, 0x21, 0x00}},
};

class MetaTable : public MidiWriteTest, public ::testing::WithParamInterface<MetaCase> {};

TEST_P(MetaTable, MetaEventHasTheLengthOfItsType) {
    const MetaCase& c = GetParam();
    // The data goes through a C string, so the sequence number row starts with a zero byte; the
    // writer still writes two bytes, taking the size from the type.
    std::string data(c.data.begin(), c.data.end());
    Create();
    // Delta 0x81 is 129 = 1 × 128 + 1, written 0x81 0x01.
    EXPECT_EQ(WriteMidiMeta(handle_, 0, c.type, data.c_str(), 0x81), 0);
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(file.tracks[0], Join({{0x81, 0x01}, c.expected, kEndOfTrack}));
}

INSTANTIATE_TEST_SUITE_P(MidiFile, MetaTable, ::testing::ValuesIn(kMetaCases), casenames::RowName());

TEST_F(MidiWriteTest, MissingMetaDataIsRefused) {
    Create();
    // A fixed-size type with null data writes nothing and answers -1.
    EXPECT_EQ(WriteMidiMeta(handle_, 0, 0x51, nullptr, 0), -1);
    EXPECT_EQ(WriteMidiMeta(handle_, 0, 0x01, nullptr, 0), 0) << "an empty text";
}

TEST_F(MidiWriteTest, OperationsOfTheOtherModeDoNothing) {
    Create();
    MidiEventRecord record = Event(0, 0x99, 36, 100);
    // On a writing handle, read, rewind, division and meta search calls answer 0, 1, 0 and -1.
    EXPECT_EQ(ReadMidiEvents(handle_, 0, &record, 1), 0u);
    EXPECT_EQ(RewindMidiFile(handle_), 1);
    EXPECT_EQ(GetMidiDivision(handle_), 0);
    EXPECT_EQ(GetMidiMetaEvent(handle_, 0, 1, nullptr, nullptr), -1);
    Finish();

    ASSERT_EQ(OpenImage(SingleTrackFile(NoteOn(0, 36))), 1);
    // On a reading handle the write calls answer 0, and SetMidiDivision answers 0 as well.
    EXPECT_EQ(WriteMidiEvents(handle_, 0, &record, 1), 0u);
    EXPECT_EQ(WriteMidiMeta(handle_, 0, 1, "x", 0), 0);
    EXPECT_EQ(SetMidiDivision(handle_, 96), 0);
    CloseMidiFile(&handle_);
    CloseMidiFile(&handle_); // a NULL handle is ignored
    // With the handle null after closing, reading gives nothing.
    EXPECT_EQ(ReadTrack(0).size(), 0u);
}

TEST_F(MidiWriteTest, FileThatCannotBeCreatedGivesNoHandle) {
    int format = 0;
    // Creation fails in a folder that does not exist, and the handle is left null.
    EXPECT_EQ(OpenMidiFile(&handle_, (folder_ / "no/such/folder/out.mid").c_str(), &format, 'w'), -1);
    EXPECT_EQ(handle_, nullptr);
}

// Everything the writer takes comes back from the reader, meta events' delta times carried on.
TEST_F(MidiWriteTest, EventsComeBackThroughTheReader) {
    // The drum track holds a tempo record, a whole system exclusive message and the largest delta,
    // 0x0FFFFFFF.
    const Records drums = {
        Event(0, 0x99, 36, 100),       Event(0, 0x99, 42, 80),  Event(192, 0x89, 36, 0),
        Event(0, 0x89, 42, 0),         Event(200, 0xB9, 7, 90), Event(1000, 0xE9, 0x00, 0x40),
        Event(20000, 0xD9, 0x30),      Event(5, 0xC9, 0x10),    Event(0, 0x00, 0x0F, 0x42, 0x40),
        Event(3, 0xF0, 0xF0),          Event(0, 0xF0, 0x41),    Event(0, 0xF0, 0xF7),
        Event(0x0FFFFFFF, 0x99, 38, 1)};
    const Records bass = {Event(0, 0x91, 48, 127), Event(96, 0x81, 48, 64), Event(96, 0x91, 50, 127)};
    Create(1);
    SetMidiDivision(handle_, 192);
    // The first five events go before the marker, the rest after it.
    Write(0, Records(drums.begin(), drums.begin() + 5));
    WriteMidiMeta(handle_, 0, 0x06, "verse", 40); // carried into the next event
    Write(0, Records(drums.begin() + 5, drums.end()));
    Write(1, bass);
    CloseMidiFile(&handle_);

    int format = 0;
    ASSERT_EQ(OpenMidiFile(&handle_, (folder_ / "out.mid").c_str(), &format, 'r'), 2);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(GetMidiDivision(handle_), 192);
    Records expectedDrums = drums;
    // 1000 + 40 = 1040, the marker's delta added to the event after it.
    expectedDrums[5].delta += 40;
    EXPECT_EQ(ReadTrack(0), expectedDrums);
    EXPECT_EQ(ReadTrack(1), bass);
}

// A full pattern of events and a system exclusive message larger than any write buffer come back whole, in
// chunks whose lengths hold.
TEST_F(MidiWriteTest, LongTracksComeBackWhole) {
    Records pattern;
    for (int i = 0; i < 10000; ++i)
        pattern.push_back(
            Event(DWORD(i % 3 == 0 ? 0 : 24 + i % 200), i % 2 ? 0x89 : 0x99, BYTE(36 + i % 16), 100));
    // 10000 data bytes plus 0xF7 make a length of 10001, still a two-byte quantity.
    Records message = {Event(7, 0xF0, 0xF0)};
    for (int i = 0; i < 10000; ++i)
        message.push_back(Event(0, 0xF0, BYTE(i % 128)));
    message.push_back(Event(0, 0xF0, 0xF7));
    Create();
    Write(0, pattern);
    Write(1, message);
    const WrittenFile file = Finish();
    ASSERT_EQ(file.tracks.size(), 2u);

    // A null format pointer is accepted when opening for reading.
    ASSERT_EQ(OpenMidiFile(&handle_, (folder_ / "out.mid").c_str(), nullptr, 'r'), 2);
    EXPECT_EQ(ReadTrack(0), pattern);
    EXPECT_EQ(ReadTrack(1), message);
}

} // namespace
