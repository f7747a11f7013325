// The Win32 rule for calls that hand back a string of unknown length; internal to the platform.
#pragma once

#include <cstring>
#include <string_view>

#include "platform/types.h"

namespace platform::detail {

// Copies text when it fits with its zero and answers its length; otherwise writes nothing and answers the
// size needed including the zero.
inline DWORD CopyOutOrTellSize(std::string_view text, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || text.size() >= size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
}

} // namespace platform::detail
