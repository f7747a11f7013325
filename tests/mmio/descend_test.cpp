// mmioDescend and mmioAscend on forms read back: searches held inside their parent, and truncated or lying
// forms that must end in an error code without any read past the data.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "riff_bytes.h"

namespace mmio_test {
namespace {

// RIFF 'TEST' { LIST 'INNR' { 'a   ' 1 byte }, 'b   ' 2 bytes }, then a second form RIFF 'NEXT' { 'c   ' }.
Bytes TwoForms() {
    // clang-format off
    return ByteImage()
        .Id("RIFF").U32(36).Id("TEST")
        .Id("LIST").U32(14).Id("INNR")
        .Id("a   ").U32(1).Raw({7, 0})
        .Id("b   ").U32(2).Raw({8, 9})
        .Id("RIFF").U32(14).Id("NEXT")
        .Id("c   ").U32(1).Raw({5, 0})
        .bytes();
    // clang-format on
}

class DescendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stream_ = mmioOpenMemory(TwoForms());
        ASSERT_EQ(mmioDescend(stream_, &form_, nullptr, 0), MMSYSERR_NOERROR);
        inner_.fccType = Fcc("INNR");
        ASSERT_EQ(mmioDescend(stream_, &inner_, &form_, MMIO_FINDLIST), MMSYSERR_NOERROR);
    }
    void TearDown() override { mmioClose(stream_, 0); }

    LONG Position() { return mmioSeek(stream_, 0, SEEK_CUR); }

    HMMIO stream_ = nullptr;
    MMCKINFO form_{};
    MMCKINFO inner_{};
};

TEST_F(DescendTest, FindsAChunkInsideItsParent) {
    MMCKINFO a{Fcc("a   "), 0, 0, 0, 0};
    ASSERT_EQ(mmioDescend(stream_, &a, &inner_, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(a.cksize, 1u);
    EXPECT_EQ(a.dwDataOffset, 32u);
    EXPECT_EQ(a.fccType, 0u);
    EXPECT_EQ(Position(), 32);
    ASSERT_EQ(mmioAscend(stream_, &a, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Position(), 34); // past the pad byte
}

TEST_F(DescendTest, NeverSearchesPastItsParent) {
    // 'b   ' follows the list inside the same form: not found from within the list, and the position stays.
    MMCKINFO b{Fcc("b   "), 0, 0, 0, 0};
    EXPECT_EQ(mmioDescend(stream_, &b, &inner_, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(Position(), 24);
    // 'c   ' lies in the next form: not found from within the first one.
    MMCKINFO c{Fcc("c   "), 0, 0, 0, 0};
    EXPECT_EQ(mmioDescend(stream_, &c, &form_, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // A plain descend at the end of the parent finds nothing either.
    ASSERT_EQ(mmioAscend(stream_, &inner_, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioDescend(stream_, &b, &form_, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAscend(stream_, &b, 0), MMSYSERR_NOERROR);
    MMCKINFO any{};
    EXPECT_EQ(mmioDescend(stream_, &any, &form_, 0), MMIOERR_CHUNKNOTFOUND);
}

TEST_F(DescendTest, FindsTheFormOfTheRightTypeFromTheCurrentPosition) {
    ASSERT_EQ(mmioSeek(stream_, 0, SEEK_SET), 0);
    MMCKINFO next{0, 0, Fcc("NEXT"), 0, 0};
    ASSERT_EQ(mmioDescend(stream_, &next, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(next.dwDataOffset, 52u);
    EXPECT_EQ(Position(), 56);
    // From there on no form of the first type is left, and the end of the data stops the search.
    MMCKINFO test{0, 0, Fcc("TEST"), 0, 0};
    EXPECT_EQ(mmioDescend(stream_, &test, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(Position(), 56);
}

struct MalformedCase {
    const char* name;
    Bytes bytes;
    int expected; // what stops a reader's walk over the whole form
};

void PrintTo(const MalformedCase& row, std::ostream* out) {
    *out << row.name;
}

// clang-format off
const MalformedCase kMalformedForms[] = {
    {"EmptyStream", {}, MMIOERR_CHUNKNOTFOUND},
    {"HeaderCutShort", ByteImage().Id("RIFF").Raw({12, 0}).bytes(), MMIOERR_CHUNKNOTFOUND},
    {"FormTypeCutOff", ByteImage().Id("RIFF").U32(4).Text("TE").bytes(), MMIOERR_CHUNKNOTFOUND},
    {"FormTooSmallForItsType", ByteImage().Id("RIFF").U32(2).Text("TEST").bytes(), MMIOERR_INVALIDFILE},
    {"ChildLargerThanItsForm",
     ByteImage().Id("RIFF").U32(16).Id("TEST").Id("data").U32(100).U32(0).bytes(), MMIOERR_INVALIDFILE},
    {"ChildSizeAllOnes",
     ByteImage().Id("RIFF").U32(16).Id("TEST").Id("data").U32(0xFFFFFFFF).U32(0).bytes(), MMIOERR_INVALIDFILE},
    {"ListTooSmallForItsType",
     ByteImage().Id("RIFF").U32(16).Id("TEST").Id("LIST").U32(3).U32(0).bytes(), MMIOERR_INVALIDFILE},
    {"GrandchildRunsPastItsList",
     ByteImage().Id("RIFF").U32(36).Id("TEST").Id("LIST").U32(16).Id("INNR").Id("data").U32(12).U32(0)
         .U32(0).U32(0).bytes(), MMIOERR_INVALIDFILE},
    {"FormEndsBeforeItsDeclaredSize",
     ByteImage().Id("RIFF").U32(100).Id("TEST").Id("data").U32(4).U32(0).bytes(), MMIOERR_INVALIDFILE},
    {"FormEndsInsideAChildHeader",
     ByteImage().Id("RIFF").U32(20).Id("TEST").Id("data").Raw({4, 0}).bytes(), MMIOERR_INVALIDFILE},
    {"ListTypeCutOff",
     ByteImage().Id("RIFF").U32(20).Id("TEST").Id("LIST").U32(8).Text("IN").bytes(), MMIOERR_INVALIDFILE},
    {"ChildDataCutShort",
     ByteImage().Id("RIFF").U32(112).Id("TEST").Id("data").U32(100).Text("only ten..").bytes(), kShortRead},
    {"FormHoldsNoneOfItsDeclaredData", ByteImage().Id("RIFF").U32(1000).Id("TEST").bytes(), MMIOERR_INVALIDFILE},
    // Shapes found in the wild that readers keep accepting.
    {"OddLastChildWithoutPadByte",
     ByteImage().Id("RIFF").U32(14).Id("TEST").Id("odd ").U32(1).Raw({1}).bytes(), kWalkComplete},
    {"JunkShorterThanAHeaderAtFormEnd",
     ByteImage().Id("RIFF").U32(18).Id("TEST").Id("data").U32(2).Raw({1, 2}).Text("xxxx").bytes(), kWalkComplete},
    {"EmptyForm", ByteImage().Id("RIFF").U32(4).Id("TEST").bytes(), kWalkComplete},
};
// clang-format on

class MalformedFormTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFormTest, EndsWithAnErrorCodeAndReadsNothingBeyondTheData) {
    HMMIO stream = mmioOpenMemory(GetParam().bytes);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(WalkForm(stream), GetParam().expected);
    EXPECT_EQ(mmioClose(stream, 0), MMSYSERR_NOERROR);
}

INSTANTIATE_TEST_SUITE_P(Forms, MalformedFormTest, ::testing::ValuesIn(kMalformedForms),
                         casenames::RowName());

} // namespace
} // namespace mmio_test
