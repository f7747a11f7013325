// The Standard MIDI Files of the reader's tests, shared with the fuzz seeds: track bytes with the records
// they give, headers with what opening them answers, and files whose tracks must be found.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "CaseNames.h"
#include "DivoDavuza/MidiFile.h"
#include "engine_midifile/smf_bytes.h"

namespace smf_test {

using Records = std::vector<MidiEventRecord>;

// Builds a record in field order; data2 and data3 default to zero, which one-data-byte messages
// and the equality checks rely on.
inline MidiEventRecord Event(DWORD delta, BYTE status, BYTE data1, BYTE data2 = 0, BYTE data3 = 0) {
    return MidiEventRecord{delta, status, data1, data2, data3};
}

using casenames::PrintTo;

// One track's bytes, wrapped into a one-track file by the tests, with every record reading it must
// give.
struct DecodeCase {
    const char* name;
    Bytes events;     // the track's bytes
    bool endOfTrack;  // an end-of-track event follows them
    Records expected; // every record the track yields
};

// Worked rows: deltas of skipped meta events add up, 100 + 50 + 10 = 160; a tempo meta event
// becomes a record of status 0x00 with its three bytes in data1 to data3; system exclusive is
// delivered one byte per record of status 0xF0, led by a 0xF0 piece that an escape packet (0xF7)
// lacks; 0x81 0x00 is 128; in the six-byte delta 0x90 0x80 0x80 0x80 0x80 0x01 the first group
// shifts 35 bits up and out of 32, leaving 1; a length of 0x0FFFFFFF past the file's end ends the
// track after the bytes present.
inline const DecodeCase kDecodeCases[] = {
    {"RunningStatusRepeatsTheStatus",
     {0x00, 0x90, 0x24, 0x64, 0x00, 0x26, 0x64},
     true,
     {Event(0, 0x90, 0x24, 0x64), Event(0, 0x90, 0x26, 0x64)}},
    {"OneDataByteMessagesRunToo",
     {0x00, 0xC9, 0x05, 0x10, 0x06},
     true,
     {Event(0, 0xC9, 0x05), Event(16, 0xC9, 0x06)}},
    {"SkippedMetaEventsCarryTheirDeltaTimes",
     {0x64, 0xFF, 0x01, 0x01, 'a', 0x32, 0xFF, 0x03, 0x00, 0x0A, 0x99, 0x24, 0x64},
     true,
     {Event(160, 0x99, 0x24, 0x64)}},
    {"TempoBecomesARecordOfStatusZero",
     {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
     true,
     {Event(0, 0x00, 0x07, 0xA1, 0x20)}},
    {"TempoBytesBeyondThreeAreSkipped",
     {0x05, 0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x99, 0x01, 0x90, 0x24, 0x64},
     true,
     {Event(5, 0x00, 0x07, 0xA1, 0x20), Event(1, 0x90, 0x24, 0x64)}},
    {"TempoTooShortIsSkippedLikeOtherMetaEvents",
     {0x05, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x03, 0x90, 0x24, 0x64},
     true,
     {Event(8, 0x90, 0x24, 0x64)}},
    {"SystemExclusiveComesAsPieces",
     {0x07, 0xF0, 0x03, 0x43, 0x10, 0xF7},
     true,
     {Event(7, 0xF0, 0xF0), Event(0, 0xF0, 0x43), Event(0, 0xF0, 0x10), Event(0, 0xF0, 0xF7)}},
    {"EscapePacketGivesItsBytes",
     {0x02, 0xF7, 0x02, 0x43, 0x12, 0x00, 0x80, 0x24, 0x00},
     true,
     {Event(2, 0xF0, 0x43), Event(0, 0xF0, 0x12), Event(0, 0x80, 0x24, 0x00)}},
    {"EmptyEscapePacketPassesItsDeltaOn",
     {0x05, 0xF7, 0x00, 0x03, 0x90, 0x24, 0x64},
     true,
     {Event(8, 0x90, 0x24, 0x64)}},
    {"DataByteBeforeAnyStatusIsDropped",
     {0x05, 0x24, 0x03, 0x90, 0x24, 0x64},
     true,
     {Event(8, 0x90, 0x24, 0x64)}},
    {"MultiByteDeltaTimes",
     {0x81, 0x00, 0x90, 0x24, 0x64, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x24, 0x00},
     true,
     {Event(128, 0x90, 0x24, 0x64), Event(0x0FFFFFFF, 0x80, 0x24, 0x00)}},
    {"DeltaOfMoreThanFourBytesKeepsItsLow32Bits",
     {0x90, 0x80, 0x80, 0x80, 0x80, 0x01, 0x90, 0x24, 0x64},
     true,
     {Event(1, 0x90, 0x24, 0x64)}},
    {"TrackWithoutEndEndsAtTheEndOfTheFile", {0x00, 0x90, 0x24, 0x64}, false, {Event(0, 0x90, 0x24, 0x64)}},
    {"EventCutByTheEndOfTheFileIsNotDelivered",
     {0x00, 0x90, 0x24, 0x64, 0x00, 0x90, 0x26},
     false,
     {Event(0, 0x90, 0x24, 0x64)}},
    {"MetaLengthPastTheEndEndsTheTrack",
     {0x00, 0x90, 0x24, 0x64, 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'x'},
     false,
     {Event(0, 0x90, 0x24, 0x64)}},
    {"SystemExclusiveLengthPastTheEndEndsTheTrack",
     {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x43},
     false,
     {Event(0, 0xF0, 0xF0), Event(0, 0xF0, 0x43)}},
};

// The tests read this note back as Event(0, 0x99, 36, 100).
inline const Bytes kOneNote = NoteOn(0, 36);

// A whole file image and what opening it must answer; when tracks is -1, format and division are
// not checked.
struct HeaderCase {
    const char* name;
    Bytes image;
    int tracks;   // what the open answers (-1: rejected)
    int format;   // as given back
    int division; // ticks per quarter note
};

// A format 0 file of one kOneNote track whose header carries the given division word unchanged.
inline Bytes FileWithDivision(WORD division) {
    return Join({Header(0, 1, division), Track(kOneNote)});
}

// SMPTE divisions put the negated frame rate in the high byte and ticks per frame in the low one:
// 0xE728 is 25 frames of 40 ticks, giving 25 × 40 / 2 = 500, and 0xE250 gives 30 × 80 / 2 = 1200.
// The 24 and 29 rows use integer division, so 24 × 500000 / 41667 is 287. Rates of 26 and 28, a
// high byte of 0x80 and zero ticks per frame are refused, as are a header length below 6, a header
// cut by the file's end and no header at all; 8190 leading zero bytes put "MThd" across the
// 8192-byte boundary.
inline const HeaderCase kHeaderCases[] = {
    {"PlainFormat0", FileWithDivision(96), 1, 0, 96},
    {"RiffWrapperIsPassedOver",
     Chunk("RIFF", Join({Text("RMID"), Chunk("data", FileWithDivision(384)), Chunk("LIST", Text("INFO"))})),
     1, 0, 384},
    {"Format2ReadsAsFormat1", Join({Header(2, 1, 96), Track(kOneNote)}), 1, 1, 96},
    {"Smpte24FramesOf24Ticks", FileWithDivision(0xE818), 1, 0, 24 * 500000 / 41667},
    {"Smpte25FramesOf40Ticks", FileWithDivision(0xE728), 1, 0, 500},
    {"Smpte29FramesOf100Ticks", FileWithDivision(0xE364), 1, 0, 100 * 500000 / 33367},
    {"Smpte30FramesOf80Ticks", FileWithDivision(0xE250), 1, 0, 1200},
    {"LongerHeaderIsPassedOver", Join({Header(1, 1, 96, 10), Track(kOneNote)}), 1, 1, 96},
    {"HeaderLengthPastTheEndStillFindsTracks",
     Join({Text("MThd"), BigEndian32(0xFFFFFFF0), {0, 1, 0, 1, 0, 96}, Track(kOneNote)}), 1, 1, 96},
    {"HeaderAcrossTheFirstBlockBoundary", Join({Bytes(8190, 0), FileWithDivision(96)}), 1, 0, 96},
    {"NoTracks", Header(0, 0, 96), 0, 0, 96},
    {"MoreTracksAnnouncedThanPresent", Join({Header(1, 65535, 96), Track(kOneNote)}), 1, 1, 96},
    {"TrackLengthPastTheEndIsBounded", Join({Header(0, 1, 96), Track(kOneNote, true, 0x7FFFFFF0)}), 1, 0, 96},
    {"DivisionZeroIsRejected", FileWithDivision(0), -1, 0, 0},
    {"FrameCodeMinus26IsRejected", FileWithDivision(0xE628), -1, 0, 0},
    {"FrameCodeMinus28IsRejected", FileWithDivision(0xE428), -1, 0, 0},
    {"FrameCodeOutsideTheTableIsRejected", FileWithDivision(0x8028), -1, 0, 0},
    {"SmpteZeroTicksPerFrameIsRejected", FileWithDivision(0xE700), -1, 0, 0},
    {"HeaderShorterThanSixBytesIsRejected", Join({Header(0, 1, 96, 4), Track(kOneNote)}), -1, 0, 0},
    {"FileEndingInsideTheHeaderIsRejected", Join({Text("MThd"), BigEndian32(6), {0, 0, 0}}), -1, 0, 0},
    {"HeaderIdWithoutLengthIsRejected", Text("MThd"), -1, 0, 0},
    {"NoHeaderIsRejected", Track(kOneNote), -1, 0, 0},
    {"EmptyFileIsRejected", {}, -1, 0, 0},
};

// Where tracks are found: every row is a file of two tracks whose notes have different keys.
struct LocateCase {
    const char* name;
    Bytes image;
    std::vector<Bytes> keys; // per track found, the keys of its notes in order
};

// A format 1 header announcing two tracks at division 96, followed by the two track chunks exactly
// as given.
inline Bytes TwoTrackFile(const Bytes& first, const Bytes& second) {
    return Join({Header(1, 2, 96), first, second});
}

// A length of 4 or 0 for the first track makes the reader search for the next track id, and an
// "MTrk" inside a text event must not be taken for one; a third track beyond the two announced is
// not read.
inline const LocateCase kLocateCases[] = {
    {"TrackIdInsideATextIsNoTrack",
     TwoTrackFile(Track(Join({{0x00, 0xFF, 0x01, 0x04, 'M', 'T', 'r', 'k'}, NoteOn(0, 36)})),
                  Track(NoteOn(0, 40))),
     {{36}, {40}}},
    {"UnknownChunkBetweenTracksIsPassedOver",
     Join({Header(1, 2, 96), Track(NoteOn(0, 36)), Chunk("XTRA", {1, 2, 3}), Track(NoteOn(0, 40))}),
     {{36}, {40}}},
    {"TrackWithoutEndStopsAtItsChunkEnd",
     TwoTrackFile(Track(NoteOn(0, 36), false), Track(NoteOn(0, 40))),
     {{36}, {40}}},
    {"WrongTrackLengthFallsBackToTheSearch",
     TwoTrackFile(Track(Join({NoteOn(0, 36), NoteOn(0, 37)}), true, 4), Track(NoteOn(0, 40))),
     {{36, 37}, {40}}},
    {"ZeroTrackLengthFallsBackToTheSearch",
     TwoTrackFile(Track(NoteOn(0, 36), true, 0), Track(NoteOn(0, 40))),
     {{36}, {40}}},
    {"MoreTracksThanAnnouncedAreLeftOut",
     Join({Header(1, 2, 96), Track(NoteOn(0, 36)), Track(NoteOn(0, 40)), Track(NoteOn(0, 44))}),
     {{36}, {40}}},
};

// A first track sized so that the second track's header starts at the given file offset, near the end of the
// first block of 8192 bytes that the reader takes; the first track's length is right or zero (search).
inline Bytes FileWithSecondTrackAt(std::size_t offset, bool lengthsRight) {
    // The 14-byte header chunk (8 for id and length, 6 of data) plus the first track's own 8-byte
    // chunk head put its data at offset 22.
    constexpr std::size_t kFirstData = 14 + 8;
    const std::size_t dataLength = offset - kFirstData;
    // For offset 8192: dataLength is 8170 and textLength 8157.
    const std::size_t textLength = dataLength - 4 - 5 - 4; // note, text event head, end of track
    Bytes first = NoteOn(0, 36);
    // Two-byte length, most significant group first: 8157 is 63 × 128 + 93, giving 0xBF 0x5D; a
    // leading group of zero still reads correctly, and lengths up to 16383 fit.
    const Bytes textHead = {0x00, 0xFF, 0x01, BYTE(0x80 | (textLength >> 7)), BYTE(textLength & 0x7F)};
    first = Join({first, textHead, Bytes(textLength, 'x')});
    // With no length given Track writes the true one; zero sends the reader to its search.
    return TwoTrackFile(Track(first, true, lengthsRight ? std::optional<DWORD>{} : DWORD(0)),
                        Track(NoteOn(0, 40)));
}

} // namespace smf_test
