// Debug output: OutputDebugStringA goes to a process-wide handler (tests capture it); without one it is
// written to standard error when the environment variable TONALITH_DEBUG_OUTPUT is set, and dropped
// otherwise.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text) {
    OutputDebugStringA(text);
}

namespace platform {

using DebugOutputHandler = std::function<void(const std::string&)>;
// An empty handler restores the default. Answers the handler replaced.
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

} // namespace platform
