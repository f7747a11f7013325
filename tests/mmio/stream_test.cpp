// Byte streams behind HMMIO: opening files (and why an open fails), reading, writing and seeking on files and
// memory, and the format-size metric.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/acm.h"
#include "riff_bytes.h"

namespace mmio_test {
namespace {

// Each test gets a fresh temporary folder holding ten.bin, the ten ASCII digits 0 to 9, which the
// tests below read and rewrite.
class FileOpenTest : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(folder_ / "ten.bin", std::ios::binary) << "0123456789"; }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    TempFolder folder_;
};

// One row of the failure table: a name joined to the test folder, the open flags, and the code the
// failed open must leave in wErrorRet.
struct OpenFailure {
    const char* name;
    const char* file; // inside the test folder
    DWORD flags;
    UINT expected;
};

TEST_F(FileOpenTest, AFailedOpenSaysWhy) {
    // Writing without MMIO_CREATE must not create a missing file. An empty name makes Path name
    // the folder itself, which must fail as access denied rather than not found.
    const OpenFailure failures[] = {
        {"missing file", "absent.wav", MMIO_READ, MMIOERR_FILENOTFOUND},
        {"missing file for writing", "absent.wav", MMIO_WRITE, MMIOERR_FILENOTFOUND},
        {"missing folder", "no/such/folder.wav", MMIO_READ, MMIOERR_PATHNOTFOUND},
        {"creating in a missing folder", "no/form.tsq", MMIO_CREATE | MMIO_READWRITE, MMIOERR_PATHNOTFOUND},
        {"a file used as a folder", "ten.bin/inner.wav", MMIO_READ, MMIOERR_PATHNOTFOUND},
        {"a folder", "", MMIO_READ, MMIOERR_ACCESSDENIED},
    };
    for (const auto& failure : failures) {
        // A failed open answers only nullptr, and the reason comes back through info, which is why
        // each row passes one.
        MMIOINFO info{12345};
        EXPECT_EQ(mmioOpen(Path(failure.file).c_str(), &info, failure.flags), nullptr) << failure.name;
        EXPECT_EQ(info.wErrorRet, failure.expected) << failure.name;
    }
}

TEST_F(FileOpenTest, AccessFollowsTheOpenFlags) {
    char byte = 0;
    HMMIO reader = mmioOpen(Path("ten.bin").c_str(), nullptr, MMIO_READ);
    ASSERT_NE(reader, nullptr);
    // Under MMIO_READ a write is refused with -1, while a read still returns its byte.
    EXPECT_EQ(mmioWrite(reader, "x", 1), -1);
    EXPECT_EQ(mmioRead(reader, &byte, 1), 1);
    EXPECT_EQ(mmioClose(reader, 0), MMSYSERR_NOERROR);

    HMMIO writer = mmioOpen(Path("ten.bin").c_str(), nullptr, MMIO_WRITE); // keeps the contents
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(mmioRead(writer, &byte, 1), -1);
    // The write starts at position 0, so "AB" replaces the first two digits and the other eight
    // stay, as the file check below shows.
    EXPECT_EQ(mmioWrite(writer, "AB", 2), 2);
    EXPECT_EQ(mmioClose(writer, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadFile(Path("ten.bin")), (Bytes{'A', 'B', '2', '3', '4', '5', '6', '7', '8', '9'}));

    MMIOINFO info{12345};
    HMMIO creator = mmioOpen(Path("ten.bin").c_str(), &info, MMIO_CREATE | MMIO_READWRITE); // empties it
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(info.wErrorRet, 0u);
    // wErrorRet is written on success too, as 0, and an end lying at 0 shows the ten earlier bytes
    // are gone.
    EXPECT_EQ(mmioSeek(creator, 0, SEEK_END), 0);
    EXPECT_EQ(mmioClose(creator, 0), MMSYSERR_NOERROR);
}

// One seek of the walk: the offset and origin passed to mmioSeek, and the position it must answer.
struct SeekStep {
    LONG offset;
    int origin;
    LONG answer; // -1: refused, and the position stays
};

// The same walk of seeks on a 10-byte file and a 10-byte memory stream, each followed by a one-byte read.
TEST_F(FileOpenTest, SeeksAndReadsAlikeOnFileAndMemory) {
    // Traced from 0: seek to 4 and read '4'. From 5, forward 2 gives 7. Back 3 from the end is 7
    // again. Back 20 from 8 is refused. Then the end and 5 past it, where reads give 0. Origin 7
    // and offset -1 are refused while the position stays at 15.
    const SeekStep steps[] = {
        {4, SEEK_SET, 4},  {2, SEEK_CUR, 7},  {-3, SEEK_END, 7}, {-20, SEEK_CUR, -1},
        {0, SEEK_END, 10}, {5, SEEK_END, 15}, {0, 7, -1},        {-1, SEEK_SET, -1},
    };
    const Bytes ten{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    HMMIO streams[] = {mmioOpen(Path("ten.bin").c_str(), nullptr, MMIO_READ), mmioOpenMemory(ten)};
    for (HMMIO stream : streams) {
        ASSERT_NE(stream, nullptr);
        LONG position = 0;
        for (const auto& step : steps) {
            const LONG answer = mmioSeek(stream, step.offset, step.origin);
            EXPECT_EQ(answer, step.answer) << step.offset << " from " << step.origin;
            // A refused seek leaves the position where it was, so the expected position follows
            // only the answers that are not negative.
            position = answer < 0 ? position : answer;
            char byte = 0;
            const LONG read = mmioRead(stream, &byte, 1);
            // Reading at or past the end gives 0 bytes, not an error.
            EXPECT_EQ(read, position < 10 ? 1 : 0);
            if (read == 1) {
                EXPECT_EQ(byte, ten[std::size_t(position)]);
            }
            position += read;
        }
        EXPECT_EQ(mmioClose(stream, 0), MMSYSERR_NOERROR);
    }
}

// Seeking to 5 in a two-byte stream and writing one byte grows it to six, with the three bytes of
// the gap zeroed.
TEST(MemoryStream, GrowsAndFillsAGapLeftBySeekingPastTheEnd) {
    HMMIO stream = mmioOpenMemory(Bytes{1, 2});
    ASSERT_EQ(mmioSeek(stream, 5, SEEK_SET), 5);
    EXPECT_EQ(mmioWrite(stream, "\x7", 1), 1);
    const auto bytes = mmioMemoryBytes(stream);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{1, 2, 0, 0, 0, 7}));
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), 6);
    // A negative count and a null buffer are each refused with -1.
    EXPECT_EQ(mmioRead(stream, nullptr, -1), -1);
    EXPECT_EQ(mmioWrite(stream, nullptr, 4), -1);
    EXPECT_EQ(mmioClose(stream, 0), MMSYSERR_NOERROR);
}

TEST(MemoryStream, NullHandlesAreRefused) {
    char byte = 0;
    EXPECT_EQ(mmioRead(nullptr, &byte, 1), -1);
    EXPECT_EQ(mmioWrite(nullptr, &byte, 1), -1);
    EXPECT_EQ(mmioSeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);
    EXPECT_TRUE(mmioMemoryBytes(nullptr).empty());
}

TEST(AcmMetrics, AnswersARoomyFormatBlockSize) {
    DWORD size = 0;
    EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size), MMSYSERR_NOERROR);
    EXPECT_GE(size, 18u); // a WAVEFORMATEX and then some
    // Metric 0 is not a known metric, and a null output pointer is a parameter error.
    EXPECT_EQ(acmMetrics(nullptr, 0, &size), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, nullptr), MMSYSERR_INVALPARAM);
}

} // namespace
} // namespace mmio_test
