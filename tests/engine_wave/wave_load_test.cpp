// Loading well-formed waves: every combination of bits, channels, rate, sample loop and chunk order gives the
// data, format, loop and spare frames the rules say; then the cases that show each rule with its numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "CaseNames.h"
#include "DivoDavuza/Realtime.h"
#include "DivoDavuza/Split.h"
#include "engine_wave/wave_cases.h"
#include "engine_wave/wave_fixture.h"

using namespace wave_test;

namespace {

// One thousand frames per combination, so 16-bit stereo data is 4000 bytes and a 44100 Hz mono
// file doubles to the same 4000.
constexpr std::size_t kFrames = 1000;
// These are frame numbers; the rules turn them into bytes as four times the frame, so the loop
// cuts at 3600 bytes and repeats the frame at 400.
constexpr DWORD kLoopStartFrame = 100; // the loop of WellFormedWave
constexpr DWORD kLoopEndFrame = 900;

// None builds a file without a loop; AskedFor and NotAskedFor both build one with a loop, and
// differ only in whether WAVE_FLAG_FILE_LOOP is passed to the load.
enum class Loop { None, AskedFor, NotAskedFor };
// Lets gtest print a Loop in failure messages; the names are indexed by the enumerator's value, so
// their order must follow the enum's.
void PrintTo(Loop loop, std::ostream* out) {
    const char* names[] = {"no loop", "loop asked for", "loop not asked for"};
    *out << names[int(loop)];
}

using Combination = std::tuple<WORD /*bits*/, WORD /*channels*/, DWORD /*rate*/, Loop, bool /*chunks first*/>;

// What the reader must hand out for a file's data, from the rules: 44100 Hz mono doubled to stereo, anything
// else taken as 16-bit stereo frames; the loop cuts the data at its end and its first frame follows the data.
LoadResult Expected(const Bytes& fileData, WORD channels, DWORD rate, DWORD flags, bool hasLoop) {
    Bytes data;
    if (rate == 44100 && channels == 1) {
        // Each two-byte sample is written twice, so 2000 mono bytes become 4000; an odd last byte
        // is dropped because the loop stops when no whole pair is left.
        for (std::size_t i = 0; i + 1 < fileData.size(); i += 2)
            data.insert(data.end(), {fileData[i], fileData[i + 1], fileData[i], fileData[i + 1]});
    } else {
        // Any other file keeps its bytes, cut down to a multiple of four. For example, 8-bit mono
        // at 22050 Hz keeps all 1000 bytes and counts them as 250 frames.
        data.assign(fileData.begin(), fileData.begin() + fileData.size() / 4 * 4);
    }
    LoadResult expected;
    expected.flags = flags;
    expected.size = DWORD(data.size());
    Bytes spare(kSpareBytes, 0);
    if (flags & WAVE_FLAG_FILE_LOOP) {
        // The loop is taken only when the file has one and its start frame plus one whole frame
        // fits in the data. For 16-bit stereo, start 400 needs 404 of 4000 bytes, so the size
        // becomes min(4000, 3600) = 3600.
        if (hasLoop && 4 * kLoopStartFrame + 4 <= expected.size) {
            expected.loopStart = 4 * kLoopStartFrame;
            expected.size = std::min<DWORD>(expected.size, 4 * kLoopEndFrame);
            // The first spare frame repeats the frame at the loop start; the rest of the spare
            // bytes stay zero.
            std::copy_n(data.begin() + expected.loopStart, 4, spare.begin());
        } else {
            // When the loop is asked for but none is usable, the loop bit is cleared. When it is
            // not asked for, the flags come back exactly as passed.
            expected.flags &= ~WAVE_FLAG_LOOP;
        }
    }
    // Cuts the data at the loop end before the spare bytes are appended after it.
    data.resize(expected.size);
    expected.data = Join({data, spare});
    return expected;
}

class Combinations : public WaveReaderTest, public ::testing::WithParamInterface<Combination> {};

TEST_P(Combinations, LoadsAsTheRulesSay) {
    const auto [bits, channels, rate, loop, chunksFirst] = GetParam();
    const Bytes fileData = SampleData(kFrames, channels, bits);
    const Bytes image = WellFormedWave(bits, channels, rate, loop != Loop::None, chunksFirst, kFrames);
    // WAVE_FLAG_LOOP is always passed, so the NoLoop rows check that the loop bit is cleared when
    // the file loop is asked for but the file has none.
    const DWORD flags = WAVE_FLAG_LOOP | (loop == Loop::NotAskedFor ? 0 : WAVE_FLAG_FILE_LOOP);

    const LoadResult result = LoadImage(image, flags);
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    const LoadResult expected = Expected(fileData, channels, rate, flags, loop != Loop::None);
    EXPECT_EQ(result.size, expected.size);
    EXPECT_EQ(result.loopStart, expected.loopStart);
    EXPECT_EQ(result.flags, expected.flags);
    EXPECT_EQ(result.data, expected.data);
    // The format always reports PCM at 44100 Hz in stereo with the file's bits. Block align and
    // byte rate stay as computed from the file: 16-bit mono at 22050 Hz gives 2 and 44100.
    EXPECT_EQ(result.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(result.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(result.format.nChannels, 2);
    EXPECT_EQ(result.format.wBitsPerSample, bits);
    EXPECT_EQ(result.format.nBlockAlign, channels * bits / 8);
    EXPECT_EQ(result.format.nAvgBytesPerSec, rate * channels * bits / 8) << "kept as read";
    EXPECT_EQ(result.format.cbSize, 0);
    // A successful load shows no message box.
    EXPECT_TRUE(shown_.empty());
}

// Builds names such as 16BitMono22050LoopChunksFirst, so each of the combinations can be picked
// out on its own.
std::string CombinationName(const ::testing::TestParamInfo<Combination>& info) {
    const auto [bits, channels, rate, loop, chunksFirst] = info.param;
    const char* loops[] = {"NoLoop", "Loop", "LoopNotAsked"};
    return std::to_string(bits) + "Bit" + (channels == 1 ? "Mono" : "Stereo") + std::to_string(rate) +
           loops[int(loop)] + (chunksFirst ? "ChunksFirst" : "");
}

// Two bit depths times two channel counts times two rates times three loop kinds times two chunk
// orders gives 48 tests.
INSTANTIATE_TEST_SUITE_P(WaveReader, Combinations,
                         ::testing::Combine(::testing::Values(WORD(8), WORD(16)),
                                            ::testing::Values(WORD(1), WORD(2)),
                                            ::testing::Values(DWORD(22050), DWORD(44100)),
                                            ::testing::Values(Loop::None, Loop::AskedFor, Loop::NotAskedFor),
                                            ::testing::Bool()),
                         CombinationName);

// A 16-bit stereo file at 44100 Hz with four bytes per frame; any extra chunks, such as a smpl
// chunk, follow the data chunk.
Bytes StereoWave(std::size_t frames, const Bytes& extra = {}) {
    return RiffWave({FormatChunk(2, 44100, 16), Chunk("data", SampleData(frames, 2, 16)), extra});
}

// The caller must keep byte + 4 within data, since no bound is checked.
Bytes FrameAt(const Bytes& data, std::size_t byte) {
    return Bytes(data.begin() + byte, data.begin() + byte + 4);
}

TEST_F(WaveReaderTest, MonoAt44100IsDoubledToStereo) {
    const LoadResult result =
        LoadImage(RiffWave({FormatChunk(1, 44100, 16), Chunk("data", SampleData(1000, 1, 16))}));
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    EXPECT_EQ(result.size, 4000u);
    EXPECT_EQ(result.format.nChannels, 2);
    const Bytes mono = SampleData(1000, 1, 16);
    // Checks every output frame against the mono sample it came from, which is written to both
    // channels.
    for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(FrameAt(result.data, 4 * i),
                  (Bytes{mono[2 * i], mono[2 * i + 1], mono[2 * i], mono[2 * i + 1]}))
            << "sample " << i;
}

TEST_F(WaveReaderTest, StereoAt22050KeepsItsDataAndIsPlayedAt44100) {
    const Bytes data = SampleData(500, 2, 16);
    const LoadResult result = LoadImage(RiffWave({FormatChunk(2, 22050, 16), Chunk("data", data)}));
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    // The 22050 Hz data is not resampled: its bytes come out unchanged and only the reported rate
    // says 44100.
    EXPECT_EQ(Bytes(result.data.begin(), result.data.begin() + result.size), data);
    EXPECT_EQ(result.format.nSamplesPerSec, 44100u);
}

TEST_F(WaveReaderTest, StereoBlockAlignOfTwoBecomesFour) {
    const LoadResult result =
        LoadImage(RiffWave({FormatChunk(2, 44100, 16, 2), Chunk("data", SampleData(10, 2, 16))}));
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    EXPECT_EQ(result.format.nBlockAlign, 4);
}

TEST_F(WaveReaderTest, LoopCutsTheDataAndRepeatsItsFirstFrame) {
    for (DWORD loopBit : {0u, WAVE_FLAG_LOOP}) {
        const LoadResult result =
            LoadImage(StereoWave(1000, SampleChunk({{100, 900}})), WAVE_FLAG_FILE_LOOP | loopBit);
        ASSERT_EQ(result.code, WAVE_ERR_NONE);
        EXPECT_EQ(result.size, 3600u);
        EXPECT_EQ(result.loopStart, 400u);
        EXPECT_EQ(FrameAt(result.data, 3600), FrameAt(result.data, 400));
        EXPECT_EQ(FrameAt(result.data, 3604), Bytes(4, 0)) << "the second spare frame is zero";
        EXPECT_EQ(result.flags, WAVE_FLAG_FILE_LOOP | loopBit) << "the loop bit stays as it was";
    }
}

TEST_F(WaveReaderTest, LoopIgnoredWhenNotAskedFor) {
    // Without WAVE_FLAG_FILE_LOOP the smpl chunk is ignored. The whole 4000 bytes are handed out
    // and both spare frames are zero.
    const LoadResult result = LoadImage(StereoWave(1000, SampleChunk({{100, 900}})), WAVE_FLAG_LOOP);
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    EXPECT_EQ(result.size, 4000u);
    EXPECT_EQ(result.loopStart, 0u);
    EXPECT_EQ(result.flags, WAVE_FLAG_LOOP);
    EXPECT_EQ(Bytes(result.data.end() - 8, result.data.end()), Bytes(8, 0));
}

using casenames::PrintTo;

// Which loop of a smpl chunk is taken, and when none is.
struct LoopCase {
    const char* name;
    Bytes samples;   // the smpl chunk (or chunks)
    bool taken;      // the loop is used; otherwise the loop bit is cleared
    DWORD loopStart; // bytes, when taken
    DWORD size;      // bytes of data handed out
};

// Rows are 1000 frames of 16-bit stereo. In FirstUsableLoopIsTaken, {500,500} is empty and
// {600,100} ends before it starts, so {200,300} gives 800 and 1200. A start of 999 needs bytes
// 3996..4000, which just fit, while 1000 does not. 0x40000000 times four is 2^32, which would wrap
// to zero in a DWORD.
const LoopCase kLoopCases[] = {
    {"EmptyLoopIsNoLoop", SampleChunk({{500, 500}}), false, 0, 4000},
    {"FirstUsableLoopIsTaken", SampleChunk({{500, 500}, {600, 100}, {200, 300}, {10, 20}}), true, 800, 1200},
    {"LoopInASecondSampleChunk", Join({SampleChunk({{7, 3}}), SampleChunk({{200, 300}})}), true, 800, 1200},
    {"LoopEndBeyondTheDataCutsNothing", SampleChunk({{100, 5000}}), true, 400, 4000},
    {"LoopStartingOnTheLastFrame", SampleChunk({{999, 5000}}), true, 3996, 4000},
    {"LoopStartingAfterTheDataIsNoLoop", SampleChunk({{1000, 5000}}), false, 0, 4000},
    {"LoopBeyondFourGigabytesIsNoLoop", SampleChunk({{0x40000000, 0x40000010}}), false, 0, 4000},
    {"LoopCountBeyondTheChunkReadsOnlyItsRecords", SampleChunk({{200, 300}}, 0xFFFFFFFF), true, 800, 1200},
    // The chunk after it holds what would read as a usable loop record if the count were believed.
    {"LoopCountBeyondTheChunkWithoutUsableLoop",
     Join({SampleChunk({{300, 200}}, 0xFFFFFFFF), Chunk("junk", Join({U32(10), U32(20), Bytes(8, 0)}))}),
     false, 0, 4000},
    {"SampleChunkShorterThanItsHeader", Chunk("smpl", Bytes(20, 1)), false, 0, 4000},
    {"NoSampleChunk", {}, false, 0, 4000},
};

class LoopTable : public WaveReaderTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTable, TakesTheFirstUsableLoop) {
    const LoopCase& c = GetParam();
    // Both loop flags are passed, so a row that takes no loop must come back with only
    // WAVE_FLAG_FILE_LOOP set.
    const LoadResult result = LoadImage(StereoWave(1000, c.samples), WAVE_FLAG_FILE_LOOP | WAVE_FLAG_LOOP);
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    EXPECT_EQ(result.flags, WAVE_FLAG_FILE_LOOP | (c.taken ? WAVE_FLAG_LOOP : 0));
    EXPECT_EQ(result.loopStart, c.loopStart);
    EXPECT_EQ(result.size, c.size);
    // The bytes after the handed-out size are the spare frames. For a taken loop they are a copy
    // of the loop start frame followed by a zero frame; otherwise they are eight zero bytes.
    const Bytes spare = c.taken ? Join({FrameAt(result.data, c.loopStart), Bytes(4, 0)}) : Bytes(8, 0);
    EXPECT_EQ(Bytes(result.data.begin() + c.size, result.data.end()), spare);
}

INSTANTIATE_TEST_SUITE_P(WaveReader, LoopTable, ::testing::ValuesIn(kLoopCases), casenames::RowName());

// Data that is no whole number of frames: the partial frame is left out and the spare frames are zero.
TEST_F(WaveReaderTest, PartialLastFrameIsLeftOut) {
    Bytes odd = SampleData(1000, 2, 16);
    // Three bytes of 0x55 past 4000 bytes make a partial frame. The check of the last eight bytes
    // shows that none of it reaches the spare frames.
    odd.resize(odd.size() + 3, 0x55);
    const LoadResult stereo = LoadImage(RiffWave({FormatChunk(2, 44100, 16), Chunk("data", odd)}));
    ASSERT_EQ(stereo.code, WAVE_ERR_NONE);
    EXPECT_EQ(stereo.size, 4000u);
    EXPECT_EQ(Bytes(stereo.data.end() - 8, stereo.data.end()), Bytes(8, 0));

    Bytes oddMono = SampleData(1000, 1, 16);
    // One stray byte after 2000 mono bytes is dropped before doubling, so the size is still 4000.
    oddMono.push_back(0x55);
    const LoadResult mono = LoadImage(RiffWave({FormatChunk(1, 44100, 16), Chunk("data", oddMono)}));
    ASSERT_EQ(mono.code, WAVE_ERR_NONE);
    EXPECT_EQ(mono.size, 4000u);
    EXPECT_EQ(Bytes(mono.data.end() - 8, mono.data.end()), Bytes(8, 0));
}

TEST_F(WaveReaderTest, EmptyDataLoadsAsAnEmptyWave) {
    const LoadResult result =
        LoadImage(RiffWave({FormatChunk(2, 44100, 16), Chunk("data", {})}), WAVE_FLAG_FILE_LOOP);
    ASSERT_EQ(result.code, WAVE_ERR_NONE);
    EXPECT_EQ(result.size, 0u);
    EXPECT_EQ(result.data, Bytes(8, 0));
}

TEST_F(WaveReaderTest, FormatWithExtraBytesKeepsThem) {
    // The fields are a format tag of 2, block align 4, bits 4, and a cbSize of 4 followed by four
    // extra bytes, which OpenWaveFile must keep directly after the WAVEFORMATEX it hands out.
    const Bytes format = Chunk("fmt ", Join({U16(2), U16(2), U32(44100), U32(44100), U16(4), U16(4), U16(4),
                                             Bytes{0xA, 0xB, 0xC, 0xD}}));
    HMMIO file = nullptr;
    WAVEFORMATEX* read = nullptr;
    MMCKINFO riff{};
    ASSERT_EQ(
        OpenWaveFile(Write(RiffWave({format, Chunk("data", Bytes(16, 0))})).c_str(), &file, &read, &riff),
        WAVE_ERR_NONE);
    EXPECT_EQ(read->wFormatTag, 2);
    ASSERT_EQ(read->cbSize, 4);
    const BYTE* extra = reinterpret_cast<const BYTE*>(read) + sizeof(WAVEFORMATEX);
    EXPECT_EQ(Bytes(extra, extra + 4), (Bytes{0xA, 0xB, 0xC, 0xD}));
    // Closing frees the format and sets both the handle and the format pointer to null.
    CloseWaveFile(&file, &read);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(read, nullptr);
}

TEST_F(WaveReaderTest, BlocksAreCountedAndGivenBack) {
    const std::uint32_t before = GetMemTypeBytes(MEMTYPE_WAVE);
    DWORD size = 0, loopStart = 0, flags = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(LoadWaveWithLoop(Write(StereoWave(100)).c_str(), &size, &format, &data, &loopStart, &flags, 1),
              WAVE_ERR_NONE);
    // A load of 100 frames counts 400 data bytes, the spare bytes and one WAVEFORMATEX under
    // MEMTYPE_WAVE; freeing both blocks brings the count back to where it began.
    EXPECT_EQ(GetMemTypeBytes(MEMTYPE_WAVE), before + 400 + kSpareBytes + sizeof(WAVEFORMATEX));
    FreeWaveBlock(format);
    FreeWaveBlock(data);
    // Freeing null is accepted and changes no count.
    FreeWaveBlock(nullptr);
    EXPECT_EQ(GetMemTypeBytes(MEMTYPE_WAVE), before);
}

} // namespace
