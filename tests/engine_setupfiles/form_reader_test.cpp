// Reading the form QUAV from bytes made by hand: chunk sizes and orders the readers take, values that pass
// the engine's limits, and malformed forms that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "CaseNames.h"
#include "DivoDavuza/VoiceMixer.h"
#include "form_image.h"
#include "platform/mmio.h"
#include "setupfiles_rig.h"

namespace {

// Overwrites only the 20-byte name field at 184 of a default split, zero-padded.
Image NamedSplit(int i, const std::string& name) {
    Image split = DefaultSplitImage(i);
    split.Field(184, 20, name);
    return split;
}

// Takes at most 652 bytes of the image and pads any larger size with 0xAB, so a reader that uses
// the filler would show it. For example, size 700 gives 652 image bytes and 48 filler bytes, while
// size 100 cuts the record after byte 99.
ByteVector SplitChunk(const Image& split, std::size_t size = 652) {
    ByteVector data(split.bytes.begin(), split.bytes.begin() + std::min<std::size_t>(size, 652));
    data.resize(size, 0xAB);
    return Chunk("SPLT", data);
}

// The same 648 to 715 range that SetupList puts in WAVI.
ByteVector WaveInfoChunk(const Image& split) {
    return Chunk("WAVI", ByteVector(split.bytes.begin() + 648, split.bytes.begin() + 716));
}

// Unlike SetupList, this keeps the chunks in exactly the order given, so tests can reorder, repeat
// or leave chunks out.
ByteVector StateForm(const std::vector<ByteVector>& setupChunks) {
    return Form("QUAV", {Chunk("PROJ", ByteVector(4, 0)), List("STUP", setupChunks)});
}

class FormReaderTest : public ::testing::Test {
  protected:
    // Wraps the bytes in an in-memory stream, returns ReadProjectRiff's answer and closes the
    // stream before returning.
    int Read(const ByteVector& bytes) {
        HMMIO stream = mmioOpenMemory(bytes);
        const int answer = rig.engine->ReadProjectRiff(stream);
        mmioClose(stream, 0);
        return answer;
    }

    // The folder and the box log are declared before the rig, which is built from the folder.
    ScratchFolder folder;
    MessageBoxLog boxes;
    EngineRig rig{folder};
};

using casenames::PrintTo;

struct ChunkCase {
    const char* name;
    std::function<ByteVector()> form;
    std::function<void(EngineRig&)> check;
};

// Copies the char-array name into a std::string so EXPECT_EQ compares text and not pointers.
std::string NameOf(const Split& split) {
    return split.name;
}

const ChunkCase kChunkCases[] = {
    {"SplitChunkOf700BytesIsReadAs652",
     [] {
         // The reader keeps 652 bytes and must step over the 48 filler bytes. Otherwise the second
         // chunk would be misread and split 1 would not be named "Next".
         return StateForm({SplitChunk(NamedSplit(0, "Long"), 700), SplitChunk(NamedSplit(1, "Next"))});
     },
     [](EngineRig& rig) {
         EXPECT_EQ(NameOf(rig.split(0)), "Long");
         EXPECT_EQ(NameOf(rig.split(1)), "Next");
         EXPECT_EQ(rig.split(0).volume, 32768); // byte 660 lies beyond the chunk's 652
     }},
    {"SplitChunkOf100BytesFillsOnlyThem",
     [] {
         // Offset 16 and byte 99 lie within the first 100 bytes. Byte 99 is map entry 47, since 52
         // + 47 = 99. Map entry 48 at byte 100 and the name at 184 lie beyond, so they keep their
         // defaults, 48 and "Setup 0 Split 1".
         Image split = NamedSplit(0, "Short");
         split.I32(16, 5).U8(99, 7);
         return StateForm({SplitChunk(split, 100)});
     },
     [](EngineRig& rig) {
         EXPECT_EQ(rig.split(0).transpose, 5);
         EXPECT_EQ(rig.split(0).map[47], 7);
         EXPECT_EQ(rig.split(0).map[48], 48);
         EXPECT_EQ(NameOf(rig.split(0)), "Setup 0 Split 1");
     }},
    {"SplitChunksBeyondTheSplitsAreSkipped",
     [] {
         // The seventeenth chunk, named "N16", is built from split 0's image. Split 0 keeping "N0"
         // shows the chunk was skipped, and the swing of 33 shows that the STNF after it was still
         // read.
         std::vector<ByteVector> chunks;
         for (int i = 0; i < 17; ++i)
             chunks.push_back(SplitChunk(NamedSplit(i % 16, "N" + std::to_string(i))));
         chunks.push_back(Chunk("STNF", SetupInfoImage(120.0, 2, 1536, 33, 0, 16, 0)));
         return StateForm(chunks);
     },
     [](EngineRig& rig) {
         EXPECT_EQ(NameOf(rig.split(15)), "N15");
         EXPECT_EQ(NameOf(rig.split(0)), "N0");
         EXPECT_EQ(rig.state->info.swing, 33u);
     }},
    {"WaveInfoBeforeAnySplitIsSkipped",
     [] {
         // Volume at 660 lies in the WAVI range. With no SPLT read yet, the chunk is ignored and
         // split 0 keeps 32768.
         Image split = DefaultSplitImage(0);
         split.I32(660, 1000);
         return StateForm({WaveInfoChunk(split), SplitChunk(NamedSplit(0, "After"))});
     },
     [](EngineRig& rig) {
         EXPECT_EQ(rig.split(0).volume, 32768);
         EXPECT_EQ(NameOf(rig.split(0)), "After");
     }},
    {"UnknownChunksOfOddSizeAreSkipped",
     [] {
         // "JUNK" holds 3 bytes plus a pad byte. The reader must skip 4 bytes to land on the next
         // SPLT.
         return StateForm(
             {SplitChunk(NamedSplit(0, "A")), Chunk("JUNK", {1, 2, 3}), SplitChunk(NamedSplit(1, "B"))});
     },
     [](EngineRig& rig) { EXPECT_EQ(NameOf(rig.split(1)), "B"); }},
    {"ChunksComeInAnyOrder",
     [] {
         Image split = NamedSplit(0, "Late");
         split.I32(660, 1234);
         return StateForm({Chunk("STNF", SetupInfoImage(120.0, 2, 6144, 0, 0, 16, 0)), SplitChunk(split),
                           WaveInfoChunk(split)});
     },
     [](EngineRig& rig) {
         EXPECT_EQ(rig.state->info.loopLength, 6144u);
         EXPECT_EQ(rig.split(0).volume, 1234);
     }},
    {"EventChunkOfAnOddLengthKeepsWholeEvents",
     [] {
         // 13 bytes are one whole 12-byte event and one stray byte. The stray byte is dropped, and
         // Chunk adds the pad.
         ByteVector events = EventImage(NoteEvent(0, 0, 0x90, 36, 100));
         events.push_back(0x90);
         return StateForm({Chunk("MBUF", events)});
     },
     [](EngineRig& rig) { EXPECT_EQ(rig.Pattern().size(), 1u); }},
    {"EventChunkLargerThanTheBufferFillsTheBuffer",
     [] { return StateForm({Chunk("MBUF", ByteVector(kEventBufferBytes + 120, 0))}); },
     [](EngineRig& rig) { EXPECT_EQ(rig.Pattern().size(), kMaxPatternEvents); }},
    {"ABankLeavesItsLastSetup",
     [] {
         // An STPS list holds three STUP lists. Only the second names split 1, yet afterwards
         // split 1 has its default name and split 0 has the third setup's name.
         auto setup = [](const std::string& name) { return List("STUP", {SplitChunk(NamedSplit(0, name))}); };
         ByteVector second =
             List("STUP", {SplitChunk(NamedSplit(0, "Second")), SplitChunk(NamedSplit(1, "Only2"))});
         return Form("QUAV", {Chunk("PROJ", ByteVector(4, 0)),
                              List("STPS", {setup("First"), second, setup("Third")})});
     },
     [](EngineRig& rig) {
         EXPECT_EQ(NameOf(rig.split(0)), "Third");
         EXPECT_EQ(NameOf(rig.split(1)), "Setup 0 Split 2"); // each setup of a bank starts from the defaults
     }},
};

class ChunkTolerance : public FormReaderTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkTolerance, ReadsWhatTheChunksHold) {
    ASSERT_EQ(Read(GetParam().form()), 1);
    GetParam().check(rig);
    EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkTolerance, ::testing::ValuesIn(kChunkCases), casenames::RowName());

// Values a stored record may hold that the engine never sets reach it only within the engine's limits.
TEST_F(FormReaderTest, StoredValuesPassTheEngineLimits) {
    // Split 3 is given values the engine never sets. The expectations below show where each lands:
    // 20 unterminated name bytes keep 19 characters, 260 path bytes keep 259, and the offset
    // 100000 becomes 0. The number 99 becomes 3, volume 99999 becomes 32768, pan -5 becomes 0, a
    // NaN tune becomes 0, and mixer track 40 becomes 8.
    Image split = DefaultSplitImage(3);
    split.Text(184, std::string(20, 'n'));  // a name without its terminator
    split.Text(304, std::string(260, 'p')); // a wave path without its terminator
    split.I32(564, 100000).U32(596, 99);    // a file-name offset past the path, a foreign number
    split.I32(660, 99999).I32(668, -5).F64(624, std::numeric_limits<double>::quiet_NaN());
    split.I32(712, 40);
    Image tuned = DefaultSplitImage(4);
    // The other extremes: tune 1e300 becomes 24, volume -20 becomes 0 and pan 5000 becomes 800.
    tuned.F64(624, 1.0e300).I32(660, -20).I32(668, 5000);
    MixTrack wild;
    wild.tr_Volume = -1;
    wild.tr_Cutoff = 99999;
    wild.tr_LastCutoff = -3;
    // Once read, the track's Q of NaN becomes 1.0. The cutoff and distortion fields land between 0
    // and 16384.
    wild.tr_Q = std::numeric_limits<float>::quiet_NaN();
    wild.tr_Distortion = -7;
    wild.tr_LastDistortion = 1 << 20;
    std::vector<ByteVector> chunks;
    // Three default splits come first, so the edited SPLT chunks fill splits 3 and 4.
    for (int i = 0; i < 3; ++i)
        chunks.push_back(SplitChunk(DefaultSplitImage(i)));
    chunks.push_back(SplitChunk(split));
    chunks.push_back(WaveInfoChunk(split));
    chunks.push_back(SplitChunk(tuned));
    chunks.push_back(WaveInfoChunk(tuned));
    chunks.push_back(Chunk("TRCK", TrackImage(wild)));
    ASSERT_EQ(Read(StateForm(chunks)), 1);

    const Split& s = rig.split(3);
    EXPECT_EQ(NameOf(s), std::string(19, 'n'));
    EXPECT_EQ(std::string(s.wavePath), std::string(259, 'p'));
    EXPECT_EQ(s.fileNameOffset, 0);
    EXPECT_EQ(s.number, 3u);
    EXPECT_EQ(s.volume, 32768);
    EXPECT_EQ(s.pan, 0);
    EXPECT_EQ(s.tune, 0.0);
    EXPECT_EQ(s.mixerTrack, 8);
    EXPECT_EQ(rig.split(4).tune, 24.0);
    EXPECT_EQ(rig.split(4).volume, 0);
    EXPECT_EQ(rig.split(4).pan, 800);
    const MixTrack& track = rig.engine->mixer->GetTrack(0);
    EXPECT_EQ(track.tr_Volume, 0);
    EXPECT_EQ(track.tr_Cutoff, 16384);
    EXPECT_EQ(track.tr_LastCutoff, 0);
    EXPECT_EQ(track.tr_Q, 1.0f);
    EXPECT_EQ(track.tr_Distortion, 0);
    EXPECT_EQ(track.tr_LastDistortion, 16384);
}

// A tune the editor could set comes back exactly, not rounded through the setter's float.
TEST_F(FormReaderTest, AStoredTuneInRangeIsKeptExactly) {
    Image split = DefaultSplitImage(0);
    // -11.3 has no exact float form, so an exact match shows the stored double reached the split
    // unchanged.
    split.F64(624, -11.3);
    ASSERT_EQ(Read(StateForm({SplitChunk(split)})), 1);
    EXPECT_EQ(rig.split(0).tune, -11.3);
}

// Forms that are not whole: an error box captioned "error", answer 0, and the instance as it was.
struct MalformedCase {
    const char* name;
    std::function<ByteVector(const ByteVector& valid)> bytes;
};

const MalformedCase kMalformedCases[] = {
    {"NoRiffAtAll", [](const ByteVector&) { return ByteVector{'J', 'U', 'N', 'K', 4, 0, 0, 0, 1, 2, 3, 4}; }},
    {"Empty", [](const ByteVector&) { return ByteVector{}; }},
    {"AWaveForm", [](const ByteVector&) { return Form("WAVE", {Chunk("fmt ", ByteVector(16, 0))}); }},
    {"CutInTheFormHeader", [](const ByteVector& v) { return ByteVector(v.begin(), v.begin() + 11); }},
    {"CutAfterTheFormHeader", [](const ByteVector& v) { return ByteVector(v.begin(), v.begin() + 12); }},
    {"CutInTheListHeader", [](const ByteVector& v) { return ByteVector(v.begin(), v.begin() + 30); }},
    {"CutInTheFirstSplit", [](const ByteVector& v) { return ByteVector(v.begin(), v.begin() + 700); }},
    {"CutInTheTracks", [](const ByteVector& v) { return ByteVector(v.begin(), v.begin() + 12000); }},
    {"CutOneByteShort", [](const ByteVector& v) { return ByteVector(v.begin(), v.end() - 1); }},
    {"AChunkLargerThanItsList",
     [](const ByteVector&) {
         ByteVector form = StateForm({SplitChunk(DefaultSplitImage(0))});
         // The SPLT size field sits at 40 to 43. 652 is 0x028C, so replacing the low byte 0x8C
         // with 0xF0 gives 0x02F0 = 752.
         form[36 + 4] = 0xF0; // the SPLT declares 752 bytes, its list holds 660
         return form;
     }},
    {"AListLargerThanTheForm",
     [](const ByteVector& v) {
         ByteVector form = v;
         // Byte 30 is the third byte of the little-endian LIST size at 28, so each unit there is
         // worth 65536 bytes.
         form[24 + 6] = 0x10; // the LIST size grows by a megabyte
         return form;
     }},
};

class MalformedForm : public FormReaderTest, public ::testing::WithParamInterface<MalformedCase> {};

// A valid form is first written from the rig's own state. Then the split name, the volume, the
// modified flag, the pattern and the transport are changed, so a read that applied any part of the
// bad form would show up in one of them.
TEST_P(MalformedForm, ChangesNothing) {
    ByteVector valid;
    {
        HMMIO stream = mmioOpenMemory();
        ASSERT_EQ(rig.engine->WriteProjectRiff(stream, 1), 1);
        const auto bytes = mmioMemoryBytes(stream);
        valid.assign(bytes.begin(), bytes.end());
        mmioClose(stream, 0);
    }
    CopyBoundedText(rig.split(3).name, "Keep");
    rig.engine->SetSplitVolume(3, 1234);
    rig.state->info.modified = 0;
    const std::vector<PatternEvent> pattern = {NoteEvent(0, 0, 0x90, 36, 90),
                                               NoteEvent(0, 768, 0x90, 37, 90)};
    rig.SetPattern(pattern);
    rig.state->sequencer.transport = TRANSPORT_PLAYING;

    EXPECT_EQ(Read(GetParam().bytes(valid)), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "error");
    EXPECT_EQ(NameOf(rig.split(3)), "Keep");
    EXPECT_EQ(rig.split(3).volume, 1234);
    EXPECT_EQ(rig.Pattern().size(), pattern.size());
    EXPECT_EQ(rig.state->sequencer.transport, TRANSPORT_PLAYING);
    EXPECT_EQ(rig.state->info.modified, 0u);
    EXPECT_EQ(rig.engine->loading, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, MalformedForm, ::testing::ValuesIn(kMalformedCases), casenames::RowName());

TEST_F(FormReaderTest, AStreamWithoutASoundFormSaysChunkNotFound) {
    // A lone JUNK chunk gives answer 0 and a single box with the text "MIOERROR:\tCHUNKNOTFOUND".
    EXPECT_EQ(Read(ByteVector{'J', 'U', 'N', 'K', 0, 0, 0, 0}), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "MIOERROR:\tCHUNKNOTFOUND");
}

} // namespace
