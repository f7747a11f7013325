// Opening files by path for the platform's file readers and writers (multimedia I/O, the 16-bit-era file
// calls, profiles, bitmap files): only regular files are opened, so that a FIFO or a device standing where a
// file belongs can neither block the open nor feed a reader without end. Internal to the platform; any
// thread.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::detail {

// open(2) with these flags, links followed, never waiting for a FIFO's other end: the descriptor (close on
// exec) of a regular file, or -1 with errno set: EISDIR for a folder, ENODEV for anything else that is not a
// regular file (a FIFO, a device, a socket), or the open's own error.
int OpenRegularFile(const char* path, int flags, int mode = 0666);

// The whole content of a regular file; false when it cannot be opened or read.
bool ReadRegularFile(const char* path, std::vector<std::uint8_t>& bytes);

} // namespace platform::detail
