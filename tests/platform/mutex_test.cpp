// Recursive mutexes: re-entry by the owner, exclusion of other threads, ownership rules and time-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel.h"

namespace {

// Answers what another thread gets when it tries to take the mutex without waiting.
DWORD TryFromOtherThread(HANDLE mutex) {
    // result starts as WAIT_FAILED and is read only after join. A successful take is released at
    // once, so the caller's state is unchanged.
    DWORD result = WAIT_FAILED;
    std::thread other([&] {
        result = WaitForSingleObject(mutex, 0);
        if (result == WAIT_OBJECT_0)
            ReleaseMutex(mutex);
    });
    other.join();
    return result;
}

TEST(KernelMutex, OwnerReentersAndOthersWaitUntilEveryLevelIsReleased) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    // The owner takes the mutex twice, the second time without waiting, so it now holds two
    // levels.
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(TryFromOtherThread(mutex), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(TryFromOtherThread(mutex), WAIT_TIMEOUT) << "still held once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(TryFromOtherThread(mutex), WAIT_OBJECT_0);
    // After two takes and two releases the main thread owns nothing, so a further release answers
    // FALSE.
    EXPECT_FALSE(ReleaseMutex(mutex)) << "released more often than taken";
    EXPECT_TRUE(CloseHandle(mutex));
}

TEST(KernelMutex, InitialOwnerHoldsItAndOnlyTheOwnerMayRelease) {
    // TRUE makes the creating thread the owner, so another thread's release fails and its try
    // times out.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    BOOL releasedByOther = TRUE;
    std::thread([&] { releasedByOther = ReleaseMutex(mutex); }).join();
    EXPECT_FALSE(releasedByOther);
    EXPECT_EQ(TryFromOtherThread(mutex), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(TryFromOtherThread(mutex), WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(KernelMutex, TimedWaitGivesUpAndWaiterGetsItOnceFreed) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    DWORD timed = WAIT_FAILED;
    // Another thread waiting 20 ms on the held mutex gives up with WAIT_TIMEOUT.
    std::thread([&] { timed = WaitForSingleObject(mutex, 20); }).join();
    EXPECT_EQ(timed, WAIT_TIMEOUT);

    // This is atomic because the waiter writes it while the main thread reads it.
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        if (WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0) {
            taken = true;
            ReleaseMutex(mutex);
        }
    });
    // After 10 ms the waiter must still be blocked, since the main thread holds the mutex.
    // Releasing lets the waiter take it and release it.
    Sleep(10);
    EXPECT_FALSE(taken);
    ReleaseMutex(mutex);
    waiter.join();
    EXPECT_TRUE(taken);
    CloseHandle(mutex);
}

TEST(KernelMutex, ExcludesOtherThreadsFromTheGuardedSection) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    int counter = 0; // deliberately not atomic: only the mutex protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                WaitForSingleObject(mutex, INFINITE);
                WaitForSingleObject(mutex, INFINITE); // nested, as engine code re-takes its lock
                ++counter;
                ReleaseMutex(mutex);
                ReleaseMutex(mutex);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four threads times 10000 increments. A lost update from two threads inside the section at
    // once would leave less.
    EXPECT_EQ(counter, 40000);
    CloseHandle(mutex);
}

TEST(KernelMutex, NullAndInvalidHandlesFail) {
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseMutex(nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(KernelClock, TimeGetTimeAdvancesAcrossASleep) {
    const DWORD start = timeGetTime();
    Sleep(30);
    const DWORD elapsed = timeGetTime() - start; // unsigned difference survives a wrap
    // At least the 30 ms slept. The upper bound only catches a clock that runs far off.
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

} // namespace
