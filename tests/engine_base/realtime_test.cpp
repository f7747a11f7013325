// The engine's allocator: zeroing by type, counters that balance, and the exact error boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DivoDavuza/Realtime.h"
#include "platform/memory.h"
#include "platform/msgbox.h"

namespace {

// Each test runs with a message box handler that records every request in m_Shown and shows
// nothing, so the allocator's error boxes can be compared word for word.
class RealtimeTest : public testing::Test {
  protected:
    void SetUp() override {
        // The handler answers IDOK for every box; the handler it replaces is kept so TearDown can
        // put it back after each test.
        m_Previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            m_Shown.push_back(request);
            return IDOK;
        });
    }
    void TearDown() override { platform::SetMessageBoxHandler(m_Previous); }

    // Builds the exact text of an internal error box; `line` is the number the box must carry
    // verbatim, so these expectations follow the allocator source's layout.
    static std::string InternalError(const char* message, int line) {
        return std::string("Sorry, Internal Error!\n ") + message +
               "\nFile: DivoDavuza\\Realtime\nLine: " + std::to_string(line) + "\n";
    }

    std::vector<platform::MessageBoxRequest> m_Shown;

  private:
    platform::MessageBoxHandler m_Previous;
};

// Byte-by-byte check; a size of zero or less answers true.
bool AllZero(const void* data, int size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

TEST_F(RealtimeTest, ZeroedTypesAndCountersThatBalance) {
    struct Row {
        int memType;
        bool zeroed;
    };
    // Types 0, 2, 3 and 13 must come back cleared; for 14 and 22 only the counters are checked, so
    // their blocks may hold old bytes.
    const Row rows[] = {{0, true}, {2, true}, {3, true}, {13, true}, {14, false}, {22, false}};
    for (const Row& row : rows) {
        const std::uint32_t before = GetMemTypeBytes(row.memType);
        // Dirty the heap first so that a block that is not cleared would show it.
        void* dirty = std::malloc(4096);
        std::memset(dirty, 0xCD, 4096);
        std::free(dirty);

        void* first = MyAllocGlobalPtr(4000, row.memType);
        void* second = MyAllocGlobalPtr(96, row.memType);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        if (row.zeroed) {
            EXPECT_TRUE(AllZero(first, 4000)) << row.memType;
            EXPECT_TRUE(AllZero(second, 96)) << row.memType;
        }
        // The counter sums requested sizes per type: 4000 + 96 = 4096 while both blocks are held,
        // 96 after the first is released, and the start value after both.
        EXPECT_EQ(GetMemTypeBytes(row.memType), before + 4096) << row.memType;
        MyFreeGlobalPtr(first, 4000, row.memType);
        EXPECT_EQ(GetMemTypeBytes(row.memType), before + 96) << row.memType;
        MyFreeGlobalPtr(second, 96, row.memType);
        EXPECT_EQ(GetMemTypeBytes(row.memType), before) << row.memType;
    }
    // Every type in the table, up to 22, is accepted without any box.
    EXPECT_TRUE(m_Shown.empty());
}

TEST_F(RealtimeTest, CountersBalanceWhenThreadsAllocateTogether) {
    const std::uint32_t before = GetMemTypeBytes(MEMTYPE_VOICE_BUFFER);
    std::vector<std::thread> threads;
    // Four threads each make 2000 allocate and release pairs of 64 to 70 bytes; the counter ends
    // at its start value only if no concurrent update is lost.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                void* block = MyAllocGlobalPtr(64 + i % 7, MEMTYPE_VOICE_BUFFER);
                MyFreeGlobalPtr(block, 64 + i % 7, MEMTYPE_VOICE_BUFFER);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(GetMemTypeBytes(MEMTYPE_VOICE_BUFFER), before);
}

TEST_F(RealtimeTest, FaultsShowTheInternalErrorBoxWithSourceAndLine) {
    const std::uint32_t before0 = GetMemTypeBytes(0);

    // A negative size gives no block, only a box.
    EXPECT_EQ(MyAllocGlobalPtr(-1, 0), nullptr);
    void* badType = MyAllocGlobalPtr(16, 23);
    EXPECT_NE(badType, nullptr) << "handed out all the same";
    // A negative type is reported like 23 but still yields a block.
    void* negativeType = MyAllocGlobalPtr(16, -1);
    EXPECT_NE(negativeType, nullptr);
    void* block = MyAllocGlobalPtr(32, 0);
    MyFreeGlobalPtr(block, -32, 0);
    MyFreeGlobalPtr(nullptr, 8, 0);
    MyFreeGlobalPtr(badType, 16, 23);
    MyFreeGlobalPtr(negativeType, 16, -1);

    // Exactly one box per faulty call, in call order: three from the allocations above, four from
    // the releases.
    const std::string expected[] = {
        InternalError("Negative memory allocation!", 1069),
        InternalError("Bad MemType", 1079),
        InternalError("Bad MemType", 1079),
        InternalError("Negative memory allocation!", 1106),
        InternalError("Negative memory deallocation!", 1112),
        InternalError("Bad MemType", 1116),
        InternalError("Bad MemType", 1116),
    };
    ASSERT_EQ(m_Shown.size(), std::size(expected));
    for (std::size_t i = 0; i < m_Shown.size(); ++i) {
        EXPECT_EQ(m_Shown[i].text, expected[i]) << i;
        EXPECT_EQ(m_Shown[i].caption, "DivoDavuza");
        // Internal errors use the hand icon and no owner window.
        EXPECT_EQ(m_Shown[i].type, MB_ICONHAND);
        EXPECT_EQ(m_Shown[i].owner, nullptr);
    }
    // The refused release kept its 32 bytes on the counter; the null release took nothing off.
    EXPECT_EQ(GetMemTypeBytes(0), before0 + 32);
    MyFreeGlobalPtr(block, 32, 0);
    EXPECT_EQ(GetMemTypeBytes(0), before0);
}

TEST_F(RealtimeTest, NoMemoryShowsItsOwnBoxAndCountsNothing) {
    const std::uint32_t before = GetMemTypeBytes(0);
    // SetGlobalMemoryLimit answers the limit it replaces; the request below is one byte over the 1
    // MiB limit.
    const std::size_t previous = platform::SetGlobalMemoryLimit(1 << 20);
    EXPECT_EQ(MyAllocGlobalPtr((1 << 20) + 1, 0), nullptr);
    // The old limit goes back before any ASSERT can end the test early and leave it in place for
    // later tests.
    platform::SetGlobalMemoryLimit(previous);
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].text, "No global memory in MyAllocGlobalPtr");
    EXPECT_EQ(m_Shown[0].caption, "DivoDavuza");
    // Running out of memory shows a plain MB_OK box with its own text, not the internal error
    // form, and the failed request adds nothing to the counter.
    EXPECT_EQ(m_Shown[0].type, MB_OK);
    EXPECT_EQ(GetMemTypeBytes(0), before);
}

TEST_F(RealtimeTest, InternalErrorTextIsCutAt259Characters) {
    const std::string longMessage(400, 'm');
    ShowInternalError(longMessage.c_str(), "DivoDavuza\\Realtime", 1);
    ASSERT_EQ(m_Shown.size(), 1u);
    // The prefix "Sorry, Internal Error!\n " is 24 characters, so the box keeps 235 of the 400
    // message characters and the file and line parts are cut off entirely.
    EXPECT_EQ(m_Shown[0].text.size(), 259u);
    EXPECT_EQ(m_Shown[0].text, ("Sorry, Internal Error!\n " + longMessage).substr(0, 259));
}

TEST_F(RealtimeTest, BlocksAreGlobalMemoryFreedByPointer) {
    void* block = MyAllocGlobalPtr(100, 3);
    // GlobalHandle recovers the Win32 global memory handle behind the pointer, and GlobalSize must
    // equal the 100 bytes requested.
    HGLOBAL handle = GlobalHandle(block);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalSize(handle), 100u);
    MyFreeGlobalPtr(block, 100, 3);
}

} // namespace
