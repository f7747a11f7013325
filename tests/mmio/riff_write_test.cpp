// RIFF forms written through mmio to a file and to a memory stream: exact bytes (sizes, pad bytes, preset
// sizes) and the same form read back by descending into it.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "riff_bytes.h"

namespace mmio_test {
namespace {

// RIFF 'TEST' { 'odd ' 3 bytes, LIST 'INFO' { 'name' 5 bytes, 'even' 4 bytes }, 'last' 2 bytes }, assembled
// by hand: odd sizes are followed by a zero pad byte that no size counts.
Bytes ExpectedForm() {
    // clang-format off
    return ByteImage()
        .Id("RIFF").U32(64).Id("TEST")
        .Id("odd ").U32(3).Raw({1, 2, 3}).Raw({0})
        .Id("LIST").U32(30).Id("INFO")
        .Id("name").U32(5).Text("Drums").Raw({0})
        .Id("even").U32(4).Raw({9, 8, 7, 6})
        .Id("last").U32(2).Raw({0xAA, 0xBB})
        .bytes();
    // clang-format on
}

// Writes one chunk with the given preset size and contents and leaves it.
void WriteChunk(HMMIO stream, FOURCC id, DWORD preset, const Bytes& data) {
    MMCKINFO chunk{id, preset, 0, 0, 0};
    ASSERT_EQ(mmioCreateChunk(stream, &chunk, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioWrite(stream, data.data(), LONG(data.size())), LONG(data.size()));
    ASSERT_EQ(mmioAscend(stream, &chunk, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, data.size());
}

// The form above, with preset sizes of 0 (to be back-patched) and of the true size (kept as written).
void WriteForm(HMMIO stream) {
    MMCKINFO riff{0, 0, Fcc("TEST"), 0, 0};
    ASSERT_EQ(mmioCreateChunk(stream, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    WriteChunk(stream, Fcc("odd "), 0, {1, 2, 3});
    MMCKINFO list{0, 0, Fcc("INFO"), 0, 0};
    ASSERT_EQ(mmioCreateChunk(stream, &list, MMIO_CREATELIST), MMSYSERR_NOERROR);
    WriteChunk(stream, Fcc("name"), 5, {'D', 'r', 'u', 'm', 's'});
    WriteChunk(stream, Fcc("even"), 0, {9, 8, 7, 6});
    ASSERT_EQ(mmioAscend(stream, &list, 0), MMSYSERR_NOERROR);
    WriteChunk(stream, Fcc("last"), 2, {0xAA, 0xBB});
    ASSERT_EQ(mmioAscend(stream, &riff, 0), MMSYSERR_NOERROR);
}

struct Target {
    const char* name;
    bool memory;
    LONG offset; // where the host placed the stream before handing it over
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

class RiffWriteTest : public ::testing::TestWithParam<Target> {
  protected:
    // Opens the stream holding the host's own bytes up to `offset`, then stale bytes (an older, longer state)
    // that the form must overwrite, pad bytes included; positioned at `offset`.
    HMMIO Open() {
        const Bytes initial = HostBytes(kStaleBytes);
        HMMIO stream = nullptr;
        if (GetParam().memory) {
            stream = mmioOpenMemory(initial);
        } else {
            stream = mmioOpen(path_.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE);
            if (stream)
                mmioWrite(stream, initial.data(), LONG(initial.size()));
        }
        if (stream)
            mmioSeek(stream, GetParam().offset, SEEK_SET);
        return stream;
    }

    Bytes HostBytes(std::size_t stale) const {
        Bytes bytes(std::size_t(GetParam().offset), 0x5A);
        bytes.insert(bytes.end(), stale, 0xEE);
        return bytes;
    }

    // Everything the stream holds, read after closing it.
    Bytes CloseAndRead(HMMIO stream) {
        const auto memory = mmioMemoryBytes(stream);
        Bytes bytes(memory.begin(), memory.end());
        EXPECT_EQ(mmioClose(stream, 0), MMSYSERR_NOERROR);
        return GetParam().memory ? bytes : ReadFile(path_);
    }

    Bytes Expected() const {
        Bytes bytes = HostBytes(0);
        const Bytes form = ExpectedForm();
        bytes.insert(bytes.end(), form.begin(), form.end());
        bytes.insert(bytes.end(), kStaleBytes - form.size(), 0xEE);
        return bytes;
    }

    static constexpr std::size_t kStaleBytes = 100;
    TempFolder folder_;
    std::string path_ = (folder_ / "form.riff").string();
};

TEST_P(RiffWriteTest, WritesTheBytesRiffPrescribes) {
    HMMIO stream = Open();
    ASSERT_NE(stream, nullptr);
    WriteForm(stream);
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR),
              GetParam().offset + LONG(ExpectedForm().size())); // after the form
    EXPECT_EQ(CloseAndRead(stream), Expected());
}

TEST_P(RiffWriteTest, ReadsTheFormBackByDescending) {
    HMMIO stream = Open();
    ASSERT_NE(stream, nullptr);
    WriteForm(stream);
    const LONG at = GetParam().offset;
    ASSERT_EQ(mmioSeek(stream, at, SEEK_SET), at);

    MMCKINFO riff{0, 0, Fcc("TEST"), 0, 0};
    ASSERT_EQ(mmioDescend(stream, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.cksize, 64u);
    EXPECT_EQ(riff.dwDataOffset, DWORD(at + 8));
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), at + 12); // after the form type

    // A plain walk meets the children in order; pad bytes are skipped; the form's end stops it.
    std::vector<FOURCC> ids;
    std::vector<DWORD> sizes;
    for (MMCKINFO child{}; mmioDescend(stream, &child, &riff, 0) == MMSYSERR_NOERROR;) {
        ids.push_back(child.ckid);
        sizes.push_back(child.cksize);
        ASSERT_EQ(mmioAscend(stream, &child, 0), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(ids, (std::vector<FOURCC>{Fcc("odd "), FOURCC_LIST, Fcc("last")}));
    EXPECT_EQ(sizes, (std::vector<DWORD>{3, 30, 2}));

    // The list found by its type, a chunk inside it by its id, and the contents as written.
    ASSERT_EQ(mmioSeek(stream, LONG(riff.dwDataOffset + 4), SEEK_SET), at + 12);
    MMCKINFO list{0, 0, Fcc("INFO"), 0, 0};
    ASSERT_EQ(mmioDescend(stream, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    MMCKINFO even{Fcc("even"), 0, 0, 0, 0};
    ASSERT_EQ(mmioDescend(stream, &even, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    Bytes data(4);
    EXPECT_EQ(mmioRead(stream, data.data(), 4), 4);
    EXPECT_EQ(data, (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(mmioAscend(stream, &even, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioAscend(stream, &list, 0), MMSYSERR_NOERROR);
    MMCKINFO last{Fcc("last"), 0, 0, 0, 0};
    ASSERT_EQ(mmioDescend(stream, &last, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(last.cksize, 2u);
    EXPECT_EQ(mmioRead(stream, data.data(), 2), 2);
    EXPECT_EQ(data, (Bytes{0xAA, 0xBB, 7, 6}));
    ASSERT_EQ(mmioSeek(stream, at, SEEK_SET), at);
    EXPECT_EQ(WalkForm(stream), kWalkComplete);
    CloseAndRead(stream);
}

INSTANTIATE_TEST_SUITE_P(Streams, RiffWriteTest,
                         ::testing::Values(Target{"File", false, 0}, Target{"FileAtOffset100", false, 100},
                                           Target{"Memory", true, 0}, Target{"MemoryAtOffset100", true, 100}),
                         casenames::RowName());

// The size the writer presets is what the header carries until the chunk is left, and what stays when it
// was right; a chunk never left keeps it (the reader then sees the preset, not the bytes written).
TEST(CreateChunk, WritesThePresetSizeAndTheType) {
    HMMIO stream = mmioOpenMemory();
    MMCKINFO list{0, 1234, Fcc("STUP"), 0, 0};
    ASSERT_EQ(mmioCreateChunk(stream, &list, MMIO_CREATELIST), MMSYSERR_NOERROR);
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    EXPECT_EQ(list.dwDataOffset, 8u);
    EXPECT_EQ(list.dwFlags, MMIO_DIRTY);
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), 12);
    const auto bytes = mmioMemoryBytes(stream);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), ByteImage().Id("LIST").U32(1234).Id("STUP").bytes());
    mmioClose(stream, 0);
}

// Ascending out of a written chunk patches a size that differs, in either direction.
TEST(CreateChunk, AscendCorrectsAWrongPreset) {
    HMMIO stream = mmioOpenMemory();
    MMCKINFO chunk{Fcc("PROJ"), 100, 0, 0, 0};
    ASSERT_EQ(mmioCreateChunk(stream, &chunk, 0), MMSYSERR_NOERROR);
    const Bytes data{1, 2, 3, 4, 5};
    ASSERT_EQ(mmioWrite(stream, data.data(), 5), 5);
    ASSERT_EQ(mmioAscend(stream, &chunk, 0), MMSYSERR_NOERROR);
    const auto bytes = mmioMemoryBytes(stream);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), ByteImage().Id("PROJ").U32(5).Raw(data).Raw({0}).bytes());
    EXPECT_EQ(mmioSeek(stream, 0, SEEK_CUR), 14);
    mmioClose(stream, 0);
}

} // namespace
} // namespace mmio_test
