// The 16-bit-era file calls on POSIX file descriptors (an HFILE is the descriptor); any thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fileio.h"
#include "regular_file.h"

namespace {

// Fills the caller's OFSTRUCT, if one was given, with the error code and the path made absolute
// against the current folder.
void Report(OFSTRUCT* info, const char* path, int error) {
    if (info == nullptr)
        return;
    // Zeroing first keeps the copied path terminated, because at most OFS_MAXPATHNAME - 1 bytes
    // are copied below.
    std::memset(info, 0, sizeof(*info));
    info->cBytes = static_cast<BYTE>(sizeof(*info));
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<WORD>(error);
    std::string full = path;
    if (!full.empty() && full.front() != '/') {
        char folder[PATH_MAX];
        // If the current folder cannot be read, the relative path is stored as given.
        if (getcwd(folder, sizeof(folder)) != nullptr)
            full = std::string(folder) + "/" + full;
    }
    // A path longer than the field keeps only its first OFS_MAXPATHNAME - 1 bytes.
    const std::size_t count = std::min<std::size_t>(full.size(), OFS_MAXPATHNAME - 1);
    std::memcpy(info->szPathName, full.data(), count);
}

int OpenFlags(UINT style) {
    // A created file is always open for reading and writing.
    if ((style & OF_CREATE) != 0)
        return O_RDWR | O_CREAT | O_TRUNC;
    // The low two bits choose the access mode; any value of them other than OF_WRITE or
    // OF_READWRITE opens read-only.
    switch (style & 0x3u) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// read may return fewer bytes than asked, so this loops. An interrupted call is retried, end of
// file stops early with the count so far, and only an error gives -1.
long long ReadAll(HFILE file, void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = read(file, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

// A write that makes no progress counts as a failure, since retrying it could spin forever.
bool WriteAll(HFILE file, const void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(file, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Opens, deletes (OF_DELETE) or probes (OF_EXIST) a file; every outcome, success included, is
// written to info.
HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
    if (path == nullptr) {
        Report(info, "", ENOENT);
        return HFILE_ERROR;
    }
    // Deleting takes precedence over every other style bit, and success returns 1 rather than a
    // descriptor.
    if ((style & OF_DELETE) != 0) {
        const bool deleted = unlink(path) == 0;
        Report(info, path, deleted ? 0 : errno);
        return deleted ? 1 : HFILE_ERROR;
    }
    // Only a regular file: a FIFO or a device would block the open or never end.
    const int fd = platform::detail::OpenRegularFile(path, OpenFlags(style));
    if (fd < 0) {
        Report(info, path, errno);
        return HFILE_ERROR;
    }
    Report(info, path, 0);
    // OF_EXIST only tests that the file opens: the descriptor is closed at once and 1 is returned.
    if ((style & OF_EXIST) != 0) {
        close(fd);
        return 1;
    }
    return fd;
}

// A short count means end of file was reached; an error returns HFILE_ERROR converted to UINT.
UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    const long long n = ReadAll(file, buffer, count);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

// Negative counts are rejected before the conversion to size_t, where they would become huge.
LONG _hread(HFILE file, LPVOID buffer, LONG count) {
    if (count < 0)
        return HFILE_ERROR;
    const long long n = ReadAll(file, buffer, static_cast<std::size_t>(count));
    return n < 0 ? HFILE_ERROR : static_cast<LONG>(n);
}

// Success always reports the full count, since WriteAll either writes everything or fails.
UINT _lwrite(HFILE file, LPCSTR buffer, UINT count) {
    return WriteAll(file, buffer, count) ? count : static_cast<UINT>(HFILE_ERROR);
}

LONG _hwrite(HFILE file, LPCSTR buffer, LONG count) {
    if (count < 0)
        return HFILE_ERROR;
    return WriteAll(file, buffer, static_cast<std::size_t>(count)) ? count : HFILE_ERROR;
}

// Works out the target itself so that positions below zero or beyond LONG are rejected before
// anything moves; e.g. FILE_END with offset -10 on a 100-byte file seeks to 90.
LONG _llseek(HFILE file, LONG offset, int origin) {
    off_t base = 0;
    if (origin == FILE_CURRENT) {
        base = lseek(file, 0, SEEK_CUR);
    } else if (origin == FILE_END) {
        struct stat status {};
        // The end comes from fstat's size rather than a seek, so the position is untouched until
        // the target is checked.
        base = fstat(file, &status) == 0 ? status.st_size : -1;
    } else if (origin != FILE_BEGIN) {
        return HFILE_ERROR;
    }
    if (base < 0)
        return HFILE_ERROR;
    const long long target = static_cast<long long>(base) + offset;
    if (target < 0 || target > std::numeric_limits<LONG>::max())
        return HFILE_ERROR;
    return lseek(file, static_cast<off_t>(target), SEEK_SET) < 0 ? HFILE_ERROR : static_cast<LONG>(target);
}

HFILE _lclose(HFILE file) {
    return close(file) == 0 ? 0 : HFILE_ERROR;
}
