// Opening and reading regular files only; see regular_file.h.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::detail {

// O_NONBLOCK makes opening a FIFO with no other end return at once (or fail) instead of waiting.
// An open cut off by a signal (EINTR) is retried.
int OpenRegularFile(const char* path, int flags, int mode) {
    int descriptor;
    do
        descriptor = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    const bool described = ::fstat(descriptor, &status) == 0;
    if (!described || !S_ISREG(status.st_mode)) {
        // The error is chosen and saved before close, because close may overwrite errno.
        const int error = !described ? errno : S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    // Only the open had to be kept from waiting; reads and writes go on as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

// The buffer is sized from fstat. A file that shrinks while being read ends short, clears bytes
// and answers false. A file that grows yields only its first st_size bytes and still answers true.
bool ReadRegularFile(const char* path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int descriptor = OpenRegularFile(path, O_RDONLY);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool read = ::fstat(descriptor, &status) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means end of file, reached before the expected size; an error other than EINTR
            // also stops here.
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        read = done == bytes.size();
    }
    ::close(descriptor);
    if (!read)
        bytes.clear();
    return read;
}

} // namespace platform::detail
