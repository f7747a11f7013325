// Hostile entries for the tests of the file readers: FIFOs, links to a device that reads zeros without end,
// and a guard that runs a step in a child process, so that a step that would wait or read for ever fails
// its test instead of hanging the suite.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace hostile {

// A FIFO that no writer ever opens: a reader that waits for one waits for ever.
inline void MakeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("no FIFO at " + path);
}

// A symbolic link to a device whose reads never end.
inline void LinkToEndlessDevice(const std::string& path) {
    std::filesystem::create_symlink("/dev/zero", path);
}

// Runs step in a child process: true when the child ended by itself, without a signal, within the limit; a
// child still running then is killed. What the step changes in memory stays in the child; files it writes do
// not.
inline bool EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        step();
        std::_Exit(0);
    }
    if (child < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Generous for a step that ends at once, in every build.
inline constexpr std::chrono::milliseconds kPromptly{10000};

} // namespace hostile
