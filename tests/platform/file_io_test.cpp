// The 16-bit-era file calls: create, write, read, seek from every origin, short reads, errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fileio.h"
#include "temp_folder.h"

namespace {

// m_Path is built from m_Folder in its initializer. This works because members are initialized in
// declaration order and m_Folder comes first.
class FileIoTest : public testing::Test {
  protected:
    TempFolder m_Folder;
    std::string m_Path = m_Folder / "song.mid";
};

TEST_F(FileIoTest, WrittenBytesReadBackAtEverySeekOrigin) {
    OFSTRUCT info;
    HFILE file = OpenFile(m_Path.c_str(), &info, OF_CREATE | OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, 0);
    EXPECT_STREQ(info.szPathName, m_Path.c_str());
    // The file becomes 18 bytes: MThd at 0 to 3, the digits 0 to 9 at 4 to 13, and tail at 14 to
    // 17.
    EXPECT_EQ(_lwrite(file, "MThd0123456789", 14), 14u);
    EXPECT_EQ(_hwrite(file, "tail", 4), 4);
    EXPECT_EQ(_lclose(file), 0);

    file = OpenFile(m_Path.c_str(), nullptr, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    struct Row {
        const char* shows;
        LONG offset;
        int origin;
        LONG position;
        const char* next4;
    };
    // Each row starts from where the four-byte read before it ended. After the first row the
    // position is 8, so forward 2 lands on 10, and back 10 from 14 lands on 4 again.
    const Row rows[] = {
        {"from the start", 4, FILE_BEGIN, 4, "0123"},
        {"forward from here", 2, FILE_CURRENT, 10, "6789"},
        {"back from here", -10, FILE_CURRENT, 4, "0123"},
        {"back from the end", -4, FILE_END, 14, "tail"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(_llseek(file, row.offset, row.origin), row.position) << row.shows;
        // Five zeroed bytes leave a terminator after the four read, so the string comparison stops
        // there.
        char bytes[5] = {};
        EXPECT_EQ(_lread(file, bytes, 4), 4u) << row.shows;
        EXPECT_STREQ(bytes, row.next4) << row.shows;
    }

    char rest[16] = {};
    // At 16 only the two bytes "il" remain, so a read of 16 returns 2 and the next read returns 0.
    // A negative count fails with HFILE_ERROR.
    EXPECT_EQ(_llseek(file, 16, FILE_BEGIN), 16);
    EXPECT_EQ(_hread(file, rest, sizeof(rest)), 2) << "short read at the end";
    EXPECT_EQ(_lread(file, rest, sizeof(rest)), 0u);
    EXPECT_EQ(_hread(file, rest, -1), HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileIoTest, BadSeeksFailAndLeaveThePosition) {
    HFILE file = OpenFile(m_Path.c_str(), nullptr, OF_CREATE);
    _lwrite(file, "abcdef", 6);
    EXPECT_EQ(_llseek(file, 3, FILE_BEGIN), 3);
    // 3 minus 4 would be -1. After all three refusals the position is still 3.
    EXPECT_EQ(_llseek(file, -4, FILE_CURRENT), HFILE_ERROR) << "before the start";
    EXPECT_EQ(_llseek(file, std::numeric_limits<LONG>::max(), FILE_END), HFILE_ERROR)
        << "beyond what LONG holds";
    EXPECT_EQ(_llseek(file, 0, 7), HFILE_ERROR) << "no such origin";
    EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 3);
    _lclose(file);
}

TEST_F(FileIoTest, CreateEmptiesExistingExistChecksAndMissingFilesFail) {
    m_Folder.Write("song.mid", "old contents");
    HFILE file = OpenFile(m_Path.c_str(), nullptr, OF_CREATE | OF_WRITE);
    // OF_CREATE empties the existing file, so its end is at 0.
    EXPECT_EQ(_llseek(file, 0, FILE_END), 0);
    _lclose(file);

    EXPECT_NE(OpenFile(m_Path.c_str(), nullptr, OF_EXIST), HFILE_ERROR);
    OFSTRUCT info;
    const std::string missing = m_Folder / "missing.mid";
    EXPECT_EQ(OpenFile(missing.c_str(), &info, OF_READ), HFILE_ERROR);
    // nErrCode carries the errno value ENOENT for a missing file.
    EXPECT_EQ(info.nErrCode, ENOENT);
    EXPECT_EQ(OpenFile(missing.c_str(), nullptr, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(nullptr, nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(FileIoTest, LongPathsOpenAndTheRecordKeepsACutCopy) {
    const std::string deep = m_Folder.Write(std::string(150, 'd') + "/take.mid", "x");
    OFSTRUCT info;
    HFILE file = OpenFile(deep.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // The deep path is longer than the record holds, yet the open succeeds. szPathName keeps the
    // first OFS_MAXPATHNAME - 1 characters and the terminator.
    EXPECT_EQ(std::strlen(info.szPathName), static_cast<std::size_t>(OFS_MAXPATHNAME - 1));
    EXPECT_EQ(std::string(info.szPathName), deep.substr(0, OFS_MAXPATHNAME - 1));
    _lclose(file);
}

} // namespace
