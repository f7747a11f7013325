// The Standard MIDI Files of the pattern import tests, shared with the fuzz seeds: hand-made files with the
// pattern events the import must make of them, and malformed files it must refuse.
#pragma once

#include <vector>

#include "engine_midifile/smf_bytes.h"

namespace pattern_test {

using smf_test::Bytes;
using smf_test::Chunk;
using smf_test::Header;
using smf_test::Join;
using smf_test::Text;
using smf_test::Track;

// A pattern event as the import stores it: beat 0, flags 0, channel nibble 0.
struct Expected {
    // Bar counts whole bars of 1536 pattern ticks. A file at division 384 lands tick for tick: in
    // the first case the file time 96 + 1440 = 1536 is expected as bar 1, tick 0.
    WORD bar;
    // Tick within its bar, from 0 to 1535.
    WORD tick;
    // Status with the channel nibble cleared, so a file's 0x99 is expected as 0x90 and 0x89 as
    // 0x80.
    BYTE status;
    BYTE key;
    BYTE velocity;
};

// A delta time as a variable-length quantity.
inline Bytes Delta(DWORD value) {
    // The lowest seven bits go last, without the continuation bit; each higher group of seven is
    // put in front with 0x80 set. For 192: 192 & 0x7F = 0x40, then 192 >> 7 = 1 gives 0x81, so the
    // result is {0x81, 0x40}. A value of 0 gives the single byte 0x00.
    Bytes bytes = {BYTE(value & 0x7F)};
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), BYTE(0x80 | (value & 0x7F)));
    return bytes;
}

// One MIDI message at a delta time (status written out).
inline Bytes Message(DWORD delta, BYTE status, BYTE data1, BYTE data2) {
    // Every call writes its own status byte; a case that needs running status writes its bytes by
    // hand instead.
    return Join({Delta(delta), {status, data1, data2}});
}

// Holds a tempo event and a four-byte text event and no channel message, so a track of only these
// adds no pattern events. The format 1 and format 2 cases put it in their first track, so their
// notes come only from the second.
inline const Bytes kTempoAndName =
    Join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x03, 0x04}, Text("Drum")});

// One import case: the file image, the top of the kept key range, and the whole pattern the import
// must leave, in order.
struct ImportCase {
    const char* name;
    Bytes file;
    // Passed to Import as its last argument; the low end 36 is fixed by the fixture.
    int keyHigh; // keys 36..keyHigh are kept
    std::vector<Expected> expected;
};

// Every file here must import with answer 1. Where a case's expectation rests on arithmetic, the
// comment inside the case traces it. Cases with several tracks show that events merge by time and
// that on equal times the lower track goes first.
inline const ImportCase kImportCases[] = {
    {"Format0AtTheDrumMachinesOwnDivision",
     Join({Header(0, 1, 384),
           Track(Join({Message(0, 0x99, 36, 100), Message(96, 0x89, 36, 0), Message(1440, 0x99, 38, 90)}))}),
     51,
     {{0, 0, 0x90, 36, 100}, {0, 96, 0x80, 36, 0}, {1, 0, 0x90, 38, 90}}},
    {"Format1NotesInTheSecondTrackAfterTempoAndText",
     Join({Header(1, 2, 384), Track(kTempoAndName),
           Track(Join({Message(384, 0x99, 42, 80), Message(384, 0x99, 38, 100)}))}),
     51,
     {{0, 384, 0x90, 42, 80}, {0, 768, 0x90, 38, 100}}},
    {"Format2IsReadAsFormat1",
     Join({Header(2, 2, 384), Track(kTempoAndName), Track(Join({Message(0, 0x99, 40, 70)}))}),
     51,
     {{0, 0, 0x90, 40, 70}}},
    {"Division96MakesAFileTickFourPatternTicksAndLetsSixteenBarsIn",
     Join({Header(0, 1, 96), Track(Join({Message(1, 0x99, 36, 100), Message(383, 0x99, 37, 100),
                                         Message(6143 - 384, 0x99, 38, 100), Message(1, 0x99, 39, 100)}))}),
     51,
     // file times 1, 384, 6143; 6144 reaches the limit (bar 16) and ends the merge
     {{0, 4, 0x90, 36, 100}, {1, 0, 0x90, 37, 100}, {15, 1532, 0x90, 38, 100}}},
    {"Division480RescalesAnEighthNoteTo192",
     Join({Header(0, 1, 480), Track(Join({Message(240, 0x99, 36, 100), Message(760, 0x99, 37, 100),
                                          Message(1400, 0x99, 38, 100)}))}),
     51,
     // file times 240, 1000 (1000 * 1536 / 1920 = 800), 2400 (bar 1, 480 -> 384)
     {{0, 192, 0x90, 36, 100}, {0, 800, 0x90, 37, 100}, {1, 384, 0x90, 38, 100}}},
    {"Smpte25FramesOf40TicksCountsAQuarterNoteAs500Ticks",
     Join({Header(0, 1, 0xE728), Track(Join({Message(250, 0x99, 36, 100), Message(83, 0x99, 37, 100),
                                             Message(1668, 0x99, 38, 100)}))}),
     51,
     // file bar 2000 ticks: 250 -> 192, 333 -> 255 (truncated), 2001 -> bar 1 tick 0
     {{0, 192, 0x90, 36, 100}, {0, 255, 0x90, 37, 100}, {1, 0, 0x90, 38, 100}}},
    {"RiffWrappedFileIsFoundInsideItsForm",
     [] {
         // The standard file sits inside a RIFF form, as the form type "RMID" and a "data" chunk.
         const Bytes midi = Join({Header(0, 1, 384), Track(Message(768, 0x99, 38, 100))});
         // RIFF sizes are little-endian, and only their two low bytes are filled. This holds
         // because these images stay well below 65536 bytes.
         Bytes data = Join({Text("RMID"), Text("data"), {BYTE(midi.size()), BYTE(midi.size() >> 8), 0, 0}, midi});
         // The RIFF size covers everything after it: the form type, the data chunk's header and
         // the standard file.
         return Join({Text("RIFF"), {BYTE(data.size()), BYTE(data.size() >> 8), 0, 0}, data});
     }(),
     51,
     {{0, 768, 0x90, 38, 100}}},
    {"TwoTracksMergeInTimeOrderAndTheLowerTrackWinsATie",
     Join({Header(1, 2, 384), Track(Join({Message(96, 0x99, 36, 1), Message(0, 0x99, 37, 2)})),
           Track(Join({Message(0, 0x99, 38, 3), Message(96, 0x99, 39, 4), Message(96, 0x99, 40, 5)}))}),
     51,
     {{0, 0, 0x90, 38, 3}, {0, 96, 0x90, 36, 1}, {0, 96, 0x90, 37, 2}, {0, 96, 0x90, 39, 4}, {0, 192, 0x90, 40, 5}}},
    {"KeysOutsideTheRangeAreDroppedAndItsEndsKept",
     Join({Header(0, 1, 384), Track(Join({Message(0, 0x99, 35, 1), Message(0, 0x99, 36, 2), Message(0, 0x99, 51, 3),
                                          Message(0, 0x99, 52, 4)}))}),
     51,
     {{0, 0, 0x90, 36, 2}, {0, 0, 0x90, 51, 3}}},
    {"ADroppedFilesRangeReachesKey52", Join({Header(0, 1, 384), Track(Message(0, 0x99, 52, 4))}), 52,
     {{0, 0, 0x90, 52, 4}}},
    {"EveryChannelIsTakenOnNibbleZero",
     Join({Header(0, 1, 384), Track(Join({Message(0, 0x90, 36, 1), Message(0, 0x99, 37, 2), Message(0, 0x8F, 38, 0)}))}),
     51,
     {{0, 0, 0x90, 36, 1}, {0, 0, 0x90, 37, 2}, {0, 0, 0x80, 38, 0}}},
    {"ControllerWhoseNumberLiesInTheRangeComesIn",
     Join({Header(0, 1, 384), Track(Join({Message(0, 0xB9, 40, 64), {0x00, 0xC9, 36}}))}),
     51,
     {{0, 0, 0xB0, 40, 64}, {0, 0, 0xC0, 36, 0}}},
    {"TempoAndSystemExclusiveBytesInTheRangeStayOut",
     Join({Header(0, 1, 384),
           Track(Join({{0x00, 0xFF, 0x51, 0x03, 0x24, 0x00, 0x00}, {0x00, 0xF0, 0x03, 0x24, 0x25, 0xF7},
                       Message(10, 0x99, 36, 100)}))}),
     51,
     {{0, 10, 0x90, 36, 100}}},
    {"NotesPastFourBarsEndTheMerge",
     Join({Header(0, 1, 384), Track(Join({Message(6143, 0x99, 36, 1), Message(1, 0x99, 37, 2)}))}),
     51,
     {{3, 1535, 0x90, 36, 1}}},
    {"TrackWithoutEndOfTrackEndsAtTheEndOfTheFile",
     Join({Header(0, 1, 384), Track(Join({Message(0, 0x99, 36, 1), Message(96, 0x99, 37, 2)}), false)}),
     51,
     {{0, 0, 0x90, 36, 1}, {0, 96, 0x90, 37, 2}}},
    {"AFileWithoutNotesInTheRangeGivesAnEmptyPattern",
     Join({Header(0, 1, 384), Track(Message(0, 0x99, 60, 100))}),
     51,
     {}},
};

// A file the import must refuse. The malformed test expects the answer 0, with the old pattern,
// the loop length and both locks left as they were.
struct MalformedCase {
    const char* name;
    Bytes file;
};

// The header-length cases use Header's length argument: with 4, the chunk carries only the format
// and the track count. The cut header announces 6 bytes but only three follow. The last case
// announces 65535 tracks and ends inside the first track's ID.
inline const MalformedCase kMalformedCases[] = {
    {"EmptyFile", {}},
    {"NoHeaderChunk", Text("These are not the notes you are looking for.")},
    {"HeaderShorterThanSixBytes", Join({Header(0, 1, 384, 4), Track(Message(0, 0x99, 36, 1))})},
    {"HeaderCutByTheEndOfTheFile", Join({Text("MThd"), {0, 0, 0, 6, 0, 0, 0}})},
    {"DivisionZero", Join({Header(0, 1, 0), Track(Message(0, 0x99, 36, 1))})},
    {"SmpteFrameCodeMinus26", Join({Header(0, 1, 0xE628), Track(Message(0, 0x99, 36, 1))})},
    {"SmpteFrameCodeMinus128", Join({Header(0, 1, 0x8028), Track(Message(0, 0x99, 36, 1))})},
    {"NoTracks", Header(0, 0, 384)},
    {"ManyTracksAnnouncedNoneThere", Join({Header(1, 65535, 384), Text("MTr")})},
};

} // namespace pattern_test
