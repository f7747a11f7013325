// Opening files for reading: the header (wrappers, formats, divisions, malformed values) and where the tracks
// are found (chunk walk, search fallback, ids across read blocks, tracks announced but missing).
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "engine_midifile/midifile_fixture.h"

using namespace smf_test;

namespace {

// Each header row is opened on its own fixture, named after the row.
class HeaderTable : public MidiFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTable, OpensAsTheHeaderSays) {
    const HeaderCase& c = GetParam();
    // -7 is never a format the open answers, so a format left unwritten on success shows up.
    int format = -7;
    ASSERT_EQ(OpenImage(c.image, &format), c.tracks);
    if (c.tracks < 0) {
        EXPECT_EQ(handle_, nullptr);
        return;
    }
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(GetMidiDivision(handle_), c.division);
    // Every accepted image with a track holds kOneNote, so reading it checks that the track was
    // found where the header says.
    if (c.tracks > 0) {
        EXPECT_EQ(ReadTrack(0), Records{Event(0, 0x99, 36, 100)});
    }
}

INSTANTIATE_TEST_SUITE_P(MidiFile, HeaderTable, ::testing::ValuesIn(kHeaderCases), casenames::RowName());

TEST_F(MidiFileTest, MissingFileOrBadModeGivesNoHandle) {
    int format = 0;
    // The handle starts non-null, so the test proves a failed open writes null into it.
    handle_ = reinterpret_cast<MidiFileHandle*>(&format); // must be overwritten
    EXPECT_EQ(OpenMidiFile(&handle_, (folder_ / "absent.mid").c_str(), &format, 'r'), -1);
    EXPECT_EQ(handle_, nullptr);
    const std::string path = WriteFixture(folder_, "in.mid", FileWithDivision(96));
    // A mode other than reading or writing is refused even for a valid file.
    EXPECT_EQ(OpenMidiFile(&handle_, path.c_str(), &format, 'a'), -1);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(OpenMidiFile(&handle_, nullptr, &format, 'r'), -1);
}

class LocateTable : public MidiFileTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTable, EveryTrackReadsItsOwnNotes) {
    const LocateCase& c = GetParam();
    // The open answers the number of tracks found, which must match the rows' key lists, so a
    // track found twice or missed shows here.
    ASSERT_EQ(OpenImage(c.image), int(c.keys.size()));
    for (int t = 0; t < int(c.keys.size()); ++t) {
        Bytes keys;
        // Only the key, data1, is compared, since each track's notes have keys of their own.
        for (const MidiEventRecord& r : ReadTrack(t))
            keys.push_back(r.data1);
        EXPECT_EQ(keys, c.keys[t]) << "track " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(MidiFile, LocateTable, ::testing::ValuesIn(kLocateCases), casenames::RowName());

class BlockBoundary : public MidiFileTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(BlockBoundary, TrackHeaderAcrossBlocksIsFound) {
    // Offsets 8188 and 8210 put "MTrk" wholly before a block end (8192, and 22 + 8192 = 8214),
    // 8189 to 8191 and 8211 to 8213 split it across that end, and 8192 and 8214 start it in the
    // next block.
    const auto [offset, lengthsRight] = GetParam();
    const Bytes image = FileWithSecondTrackAt(std::size_t(offset), lengthsRight);
    // Checks that the builder placed the second track's id at exactly the offset under test.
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
                             // Test names read like "At8192BySearch".
                             return "At" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "WithLengths" : "BySearch");
                         });

} // namespace
