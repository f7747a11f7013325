// Files the reader must refuse: each gives its error code and its message box (or none, for failures to open
// or to read the format), leaves the caller's wave as it was, and reads nothing outside what the file holds.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "DivoDavuza/Split.h"
#include "engine_wave/wave_cases.h"
#include "engine_wave/wave_fixture.h"
#include "platform/memory.h"

using namespace wave_test;

namespace {

// Each row of kMalformedCases gives a file image, the error code it must produce, and the message
// it must show, or null for none.
class MalformedTable : public WaveReaderTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTable, GivesItsErrorAndKeepsTheCallersWave) {
    const MalformedCase& c = GetParam();
    // What the caller holds before: the reader must leave all of it as it is.
    BYTE previousData[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The caller's wave before the load; after a refused file the pointers must still point at
    // these same objects and the numbers must be unchanged.
    WAVEFORMATEX previousFormat{};
    DWORD size = 8, loopStart = 4, flags = WAVE_FLAG_FILE_LOOP | WAVE_FLAG_LOOP;
    WAVEFORMATEX* format = &previousFormat;
    BYTE* data = previousData;

    EXPECT_EQ(LoadWaveWithLoop(Write(c.image).c_str(), &size, &format, &data, &loopStart, &flags, 1), c.code);
    EXPECT_EQ(data, previousData);
    EXPECT_EQ(format, &previousFormat);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(loopStart, 4u);
    EXPECT_EQ(flags, WAVE_FLAG_FILE_LOOP | WAVE_FLAG_LOOP);
    // A row with no message stands for a failure to open the file or to read its format, which
    // shows no box.
    if (c.message != nullptr)
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(shown_.empty());
    // The rows with a message still pass the PCM check, while those without fail it as well, so
    // IsPcmWaveFile gives 1 exactly when a message is expected.
    EXPECT_EQ(IsPcmWaveFile((folder_ / "in.wav").c_str()), c.message != nullptr ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(WaveReader, MalformedTable, ::testing::ValuesIn(kMalformedCases),
                         casenames::RowName());

TEST_F(WaveReaderTest, MissingFileCannotOpenWithoutAMessage) {
    const LoadResult result = Load(folder_ / "absent.wav");
    // A missing file fails to open, shows no box and is not counted as PCM.
    EXPECT_EQ(result.code, WAVE_ERR_CANNOTOPEN);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(IsPcmWaveFile((folder_ / "absent.wav").c_str()), 0);
}

TEST_F(WaveReaderTest, NoMemoryForTheStereoCopyKeepsNothing) {
    const Bytes image = RiffWave({FormatChunk(1, 44100, 16), Chunk("data", SampleData(1000, 1, 16))});
    // 1000 mono 16-bit samples need a 2000-byte block, but the stereo copy needs 4000, so a
    // 3000-byte limit fails only the copy. The limit is restored before the checks so a failed
    // check cannot leave it in place.
    const std::size_t previousLimit = platform::SetGlobalMemoryLimit(3000); // the mono block fits, stereo not
    const LoadResult result = LoadImage(image);
    platform::SetGlobalMemoryLimit(previousLimit);
    EXPECT_EQ(result.code, WAVE_ERR_NOMEMORY);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().text, "Not enough memory!");
}

TEST_F(WaveReaderTest, FormatTagDecidesPcm) {
    EXPECT_EQ(IsPcmWaveFile(Write(RiffWave({kFormat, kData})).c_str()), 1);
    const Bytes withCount = Join({U16(2), U16(2), U32(44100), U32(176400), U16(4), U16(16), U16(0)});
    // The tag is written little-endian into the first two bytes; only the PCM tag of kFormat gives
    // 1.
    for (WORD tag : {WORD(3), WORD(0xFFFE)}) {
        Bytes format = withCount;
        format[0] = BYTE(tag);
        format[1] = BYTE(tag >> 8);
        EXPECT_EQ(IsPcmWaveFile(Write(RiffWave({Chunk("fmt ", format), kData})).c_str()), 0) << tag;
    }
}

struct MessageCase {
    DWORD code;
    const char* text;
};

// Each code shows its text once in an MB_OK box and returns IDOK; 258 and 57344 share a text, and
// codes without their own, such as 0, 256 and 57603, give the generic open error.
TEST_F(WaveReaderTest, EveryCodeHasItsMessage) {
    const MessageCase cases[] = {
        {257, "File not found!"},
        {258, "Not enough memory!"},
        {259, "File cannot open!"},
        {260, "File cannot close!"},
        {261, "File cannot read!"},
        {262, "Buffer memory cannot saved."},
        {263, "File cannot seek!"},
        {264, "File cannot expand!"},
        {265, "Reaching end-of-file, before getting Chunk."},
        {266, "Unbuffered!"},
        {267, "Directory doesn't exist!"},
        {268, "File is protected and cannot open!"},
        {269, "File used by another application and is not available!"},
        {270, "Network doesn't response to open-command for the Remote-File!"},
        {271, "Too many files opened. Close all applications not needed!"},
        {272, "File is corrupted!"},
        {57344, "Not enough memory!"},
        {57600, "File cannot open!"},
        {57601, "Reaching end-of-file, before getting Chunk."},
        {57602, "File cannot read!"},
        {57603, "Unknown wavefile-open error!"},
        {256, "Unknown wavefile-open error!"},
        {0, "Unknown wavefile-open error!"},
    };
    for (const MessageCase& c : cases) {
        // Cleared on each pass so ShownTexts holds only the box of this code.
        shown_.clear();
        EXPECT_EQ(ShowWaveFileError(c.code), IDOK);
        ASSERT_EQ(ShownTexts(), std::vector<std::string>{c.text}) << c.code;
        EXPECT_EQ(shown_[0].type, MB_OK);
    }
}

} // namespace
