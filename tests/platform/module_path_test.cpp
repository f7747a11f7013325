// Module paths: a null module names the caller's own module; truncation follows the Win32 rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace {

// The last component of the path, such as libplatform.so.
std::string EndOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TEST(ModulePath, NullModuleIsTheCallersModuleNotThePlatformLibrary) {
    char path[4096];
    // The answer is the length without the terminator.
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_EQ(std::string(path), std::filesystem::canonical("/proc/self/exe").string());

    // MessageBoxA lies in the platform library and EndOf in the test program, so their module
    // handles must differ.
    HMODULE platformModule = GetModuleHandleFromAddress(reinterpret_cast<const void*>(&MessageBoxA));
    ASSERT_NE(platformModule, nullptr);
    EXPECT_NE(platformModule, GetModuleHandleFromAddress(reinterpret_cast<const void*>(&EndOf)));
    ASSERT_GT(GetModuleFileNameA(platformModule, path, sizeof(path)), 0u);
    EXPECT_EQ(EndOf(path), "libplatform.so");
    EXPECT_EQ(path[0], '/') << "absolute";
}

TEST(ModulePath, TheNullModuleHandleIsTheRunningProgram) {
    const HMODULE program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program, GetModuleHandleFromAddress(reinterpret_cast<const void*>(&MessageBoxA)));
    char path[4096];
    ASSERT_GT(GetModuleFileNameA(program, path, sizeof(path)), 0u);
    EXPECT_EQ(std::string(path), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(GetModuleHandleA("libplatform.so"), nullptr) << "names are not looked up";
}

TEST(ModulePath, TooSmallBufferGetsACutTerminatedPathAndAnswersItsSize) {
    char full[4096];
    const DWORD length = GetModuleFileNameA(nullptr, full, sizeof(full));
    char cut[8];
    // An 8-byte buffer gets the first 7 characters and a terminator, and the call answers 8, the
    // buffer size. A length above 8 proves the path was really cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof(cut)), sizeof(cut));
    EXPECT_EQ(std::string(cut), std::string(full, sizeof(cut) - 1));
    EXPECT_GT(length, sizeof(cut));
    // A zero-size buffer answers 0.
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, 0), 0u);
}

TEST(TempPath, EndsInASeparatorAndTellsTheSizeWhenItDoesNotFit) {
    const char* saved = std::getenv("TMPDIR");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/var/scratch", 1);
    char buffer[64];
    // /var/scratch is 12 characters, and the added slash makes 13, counted without the terminator.
    EXPECT_EQ(GetTempPathA(sizeof(buffer), buffer), 13u);
    EXPECT_STREQ(buffer, "/var/scratch/");
    // A 13-byte buffer cannot also hold the terminator, so the call answers the 14 bytes it needs.
    EXPECT_EQ(GetTempPathA(13, buffer), 14u);
    unsetenv("TMPDIR");
    // With TMPDIR unset the answer is /tmp/.
    EXPECT_EQ(GetTempPathA(sizeof(buffer), buffer), 5u);
    EXPECT_STREQ(buffer, "/tmp/");
    // TMPDIR is put back only if it was set, and it stays unset otherwise.
    if (saved != nullptr)
        setenv("TMPDIR", previous.c_str(), 1);
}

} // namespace
