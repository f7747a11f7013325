// Running zenity for a file dialog and reading the path it prints. Editor's thread.
#include "host/ZenityFileDialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

// The process environment, handed to posix_spawn so zenity inherits the display variables and the
// rest.
extern char** environ;

namespace {

// Tries the PATH folders in order and answers the first executable match. An empty entry, as in
// "a::b", stands for the current folder. An unset PATH finds nothing.
std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Runs the program and answers what it printed when it exited with 0.
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    // The child's standard output becomes the pipe's write end. The read end is closed in the
    // child so that only the parent holds it.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its own write end before reading. Otherwise read would never see end of
    // file once the child is done.
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // Reads until end of file, then reaps the child below. A spawn failure skips the read but
        // still closes the read end.
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    waitpid(child, &status, 0);
    // Any nonzero exit, such as zenity's answer to Cancel, and any exit by signal, yield nullopt.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Turns "*.WAV;*.Txt" into "*.WAV *.wav *.Txt *.txt". A pattern already in lower case is not
// repeated.
std::string FilterPatterns(const std::string& patterns) {
    std::string spaced = patterns;
    std::replace(spaced.begin(), spaced.end(), ';', ' ');
    std::istringstream words(spaced);
    std::vector<std::string> all;
    for (std::string word; words >> word;) {
        all.push_back(word);
        std::string lower = word;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower != word)
            all.push_back(lower);
    }
    std::string joined;
    for (const std::string& word : all)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

} // namespace

std::vector<std::string> ZenityArguments(const platform::FileDialogRequest& request) {
    std::vector<std::string> arguments{"--file-selection", "--title=" + request.title};
    if (request.save)
        arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
    std::string initial = request.initialFolder;
    // A '/' is added so the folder and file join into one path. With no folder, the file name
    // alone is used. With neither, no --filename is passed.
    if (!initial.empty() && initial.back() != '/')
        initial += '/';
    initial += request.initialFile;
    if (!initial.empty())
        arguments.push_back("--filename=" + initial);
    for (const auto& [name, patterns] : request.filters)
        arguments.push_back("--file-filter=" + name + " | " + FilterPatterns(patterns));
    return arguments;
}

platform::FileDialogAnswer AskZenityForFile(const platform::FileDialogRequest& request) {
    platform::FileDialogAnswer answer;
    const auto zenity = FindProgram("zenity");
    // The answer stays default-constructed, which is taken as cancelled.
    if (!zenity) {
        std::fprintf(stderr, "tonahost: zenity is not installed; the dialog \"%s\" was cancelled\n",
                     request.title.c_str());
        return answer;
    }
    auto output = RunForOutput(*zenity, ZenityArguments(request));
    if (!output)
        return answer;
    // zenity ends the path with a newline, so trailing CR and LF are stripped. An empty remainder
    // counts as not accepted.
    while (!output->empty() && (output->back() == '\n' || output->back() == '\r'))
        output->pop_back();
    answer.accepted = !output->empty();
    answer.path = *output;
    return answer;
}
