// Runs tonahost as a child process for the host tests: arguments without a shell, extra environment
// variables, standard output and error captured, the exit status decoded.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // the code passed to exit, or -1 when a signal ended the process
    int signal = 0;     // the signal that ended it, else 0
    std::string output; // standard output
    std::string errors; // standard error
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});
