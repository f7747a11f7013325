// Opening files for reading: the header (wrappers, formats, divisions, malformed values) and where the tracks
// are found (chunk walk, search fallback, ids across read blocks, tracks announced but missing).
#include <gtest/gtest.h>

#include "engine_midifile/midifile_fixture.h"

using namespace smf_test;

namespace {

const Bytes kOneNote = NoteOn(0, 36);

struct HeaderCase {
    const char* name;
    Bytes image;
    int tracks;   // what the open answers (-1: rejected)
    int format;   // as given back
    int division; // ticks per quarter note
};

Bytes FileWithDivision(WORD division) {
    return Join({Header(0, 1, division), Track(kOneNote)});
}

const HeaderCase kHeaderCases[] = {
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

class HeaderTable : public MidiFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTable, OpensAsTheHeaderSays) {
    const HeaderCase& c = GetParam();
    int format = -7;
    ASSERT_EQ(OpenImage(c.image, &format), c.tracks);
    if (c.tracks < 0) {
        EXPECT_EQ(handle_, nullptr);
        return;
    }
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(GetMidiDivision(handle_), c.division);
    if (c.tracks > 0) {
        EXPECT_EQ(ReadTrack(0), Records{Event(0, 0x99, 36, 100)});
    }
}

INSTANTIATE_TEST_SUITE_P(MidiFile, HeaderTable, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiFileTest, MissingFileOrBadModeGivesNoHandle) {
    int format = 0;
    handle_ = reinterpret_cast<MidiFileHandle*>(&format); // must be overwritten
    EXPECT_EQ(OpenMidiFile(&handle_, (folder_ / "absent.mid").c_str(), &format, 'r'), -1);
    EXPECT_EQ(handle_, nullptr);
    const std::string path = WriteFixture(folder_, "in.mid", FileWithDivision(96));
    EXPECT_EQ(OpenMidiFile(&handle_, path.c_str(), &format, 'a'), -1);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(OpenMidiFile(&handle_, nullptr, &format, 'r'), -1);
}

// Where tracks are found: every row is a file of two tracks whose notes have different keys.
struct LocateCase {
    const char* name;
    Bytes image;
    std::vector<Bytes> keys; // per track found, the keys of its notes in order
};

Bytes TwoTrackFile(const Bytes& first, const Bytes& second) {
    return Join({Header(1, 2, 96), first, second});
}

const LocateCase kLocateCases[] = {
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

class LocateTable : public MidiFileTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTable, EveryTrackReadsItsOwnNotes) {
    const LocateCase& c = GetParam();
    ASSERT_EQ(OpenImage(c.image), int(c.keys.size()));
    for (int t = 0; t < int(c.keys.size()); ++t) {
        Bytes keys;
        for (const MidiEventRecord& r : ReadTrack(t))
            keys.push_back(r.data1);
        EXPECT_EQ(keys, c.keys[t]) << "track " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(MidiFile, LocateTable, ::testing::ValuesIn(kLocateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A first track sized so that the second track's header starts at the given file offset, near the end of the
// first block of 8192 bytes that the reader takes; the first track's length is right or zero (search).
Bytes FileWithSecondTrackAt(std::size_t offset, bool lengthsRight) {
    constexpr std::size_t kFirstData = 14 + 8;
    const std::size_t dataLength = offset - kFirstData;
    const std::size_t textLength = dataLength - 4 - 5 - 4; // note, text event head, end of track
    Bytes first = NoteOn(0, 36);
    const Bytes textHead = {0x00, 0xFF, 0x01, BYTE(0x80 | (textLength >> 7)), BYTE(textLength & 0x7F)};
    first = Join({first, textHead, Bytes(textLength, 'x')});
    return TwoTrackFile(Track(first, true, lengthsRight ? std::optional<DWORD>{} : DWORD(0)),
                        Track(NoteOn(0, 40)));
}

class BlockBoundary : public MidiFileTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(BlockBoundary, TrackHeaderAcrossBlocksIsFound) {
    const auto [offset, lengthsRight] = GetParam();
    const Bytes image = FileWithSecondTrackAt(std::size_t(offset), lengthsRight);
    ASSERT_EQ(Bytes(image.begin() + offset, image.begin() + offset + 4), Text("MTrk"));
    ASSERT_EQ(OpenImage(image), 2);
    EXPECT_EQ(ReadTrack(0), Records{Event(0, 0x99, 36, 100)});
    EXPECT_EQ(ReadTrack(1), Records{Event(0, 0x99, 40, 100)});
}

// The header search reads blocks from offset 0; the fallback search from the first track's data (offset 22).
INSTANTIATE_TEST_SUITE_P(MidiFile, BlockBoundary,
                         ::testing::Combine(::testing::Values(8188, 8189, 8190, 8191, 8192, 8210, 8211, 8212,
                                                              8213, 8214),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return "At" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "WithLengths" : "BySearch");
                         });

} // namespace
