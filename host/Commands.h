// The commands of tonahost. Each runs on the main thread, prints its own one-line errors and answers the
// process's exit code.
#pragma once

#include <cstdio>
#include <string>

#include "host/CommandLine.h"

int RunRender(const HostOptions& options);
int RunPreview(const HostOptions& options);
int RunScreenshot(const HostOptions& options);
int RunEdit(const HostOptions& options); // with the SDL presenter

// Prints "tonahost: <text>" on standard error and answers kExitFailure.
inline int ReportFailure(const std::string& text) {
    std::fprintf(stderr, "tonahost: %s\n", text.c_str());
    return kExitFailure;
}
