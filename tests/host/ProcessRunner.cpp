// Spawning a child with its output and error piped back (read until both pipes close).
#include "tests/host/ProcessRunner.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace {

// Reads both pipes in one poll loop until each reports end of file. Draining one pipe fully before
// starting the other could stall the child on a full buffer of the other pipe, and this loop would
// then wait on it forever.
void DrainBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        // A failed poll ends the loop, keeping whatever output has already arrived.
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // Hangup and error count as ready along with input, so a pipe whose writer has gone
            // still gets read. That read answers 0, and the pipe is closed.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            // Each ready pipe gets at most one read per round, 4096 bytes at most; anything longer
            // is picked up in later rounds.
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, std::size_t(got));
            } else {
                // End of file or a read error retires the pipe. The -1 makes poll skip that entry
                // from then on, and open counts the pipes still live.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
    ProcessResult result;
    int outPipe[2];
    int errPipe[2];
    // A failed pipe answers the default result: exit code -1 with signal 0, which no real run
    // produces.
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output and error become the write ends. The read ends are closed
    // there, so the child holds none of them.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    // The variables given replace those of the same name in this process's environment.
    std::vector<std::string> environmentText;
    // Copies this process's environment, leaving out each variable the caller names. For example,
    // with {{"XDG_CONFIG_HOME", "/t/config"}}, an inherited XDG_CONFIG_HOME entry is dropped and
    // the new one is appended below.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // An entry without '=' makes find answer npos, so the whole entry counts as its name.
        const std::string_view name = text.substr(0, text.find('='));
        if (std::none_of(environment.begin(), environment.end(),
                         [name](const auto& variable) { return variable.first == name; }))
            environmentText.emplace_back(text);
    }
    for (const auto& [name, value] : environment)
        environmentText.push_back(name + "=" + value);
    // envp and argv point into the strings of environmentText and argumentText, so neither vector
    // may change after this point. Each list ends with the nullptr that posix_spawn requires.
    std::vector<char*> envp;
    for (std::string& text : environmentText)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    // argv[0] is the program path itself, followed by the caller's arguments unchanged, with no
    // shell in between.
    std::vector<std::string> argumentText{program};
    argumentText.insert(argumentText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentText)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn takes program as a path; it does no PATH search.
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends. Otherwise the read ends would never see end of file, and
    // DrainBoth would never return.
    close(outPipe[1]);
    close(errPipe[1]);
    // A spawn failure, like a pipe failure, answers exit code -1 and signal 0.
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Output is drained before waitpid. Waiting first could deadlock once the child fills a pipe
    // that nobody reads.
    DrainBoth(outPipe[0], errPipe[0], result.output, result.errors);
    int status = 0;
    waitpid(child, &status, 0);
    // A run ended by a signal leaves exitCode at -1 and records the signal number instead.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
