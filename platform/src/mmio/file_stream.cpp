// Disk-file streams for mmioOpen: positioned reads and writes on a POSIX descriptor of a regular file, open
// errors mapped to the multimedia I/O error codes.
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "../kernel/regular_file.h"
#include "mmio_stream.h"
#include "platform/mmio.h"

namespace platform::mmio {
namespace {

class FileBackend final : public StreamBackend {
  public:
    explicit FileBackend(int descriptor) : descriptor_(descriptor) {}
    ~FileBackend() override { Close(); }

    // pread may return fewer bytes than asked, so the loop continues until count is reached or end
    // of file. It answers the bytes read (short at end of file), and -1 only when an error comes
    // before any byte.
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(descriptor_, static_cast<char*>(buffer) + done, count - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return done > 0 ? std::int64_t(done) : -1;
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t WriteAt(std::int64_t offset, const void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n =
                ::pwrite(descriptor_, static_cast<const char*>(buffer) + done, count - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            // A zero-byte write is taken as failure as well, so the loop cannot spin forever
            // without progress.
            if (n <= 0)
                return done > 0 ? std::int64_t(done) : -1;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    // -1 when the descriptor cannot be described.
    std::int64_t Size() override {
        struct stat info {};
        return ::fstat(descriptor_, &info) == 0 ? std::int64_t(info.st_size) : -1;
    }

    // descriptor_ is set to -1 after the first close, so the destructor's call after an explicit
    // Close does nothing.
    bool Close() override {
        if (descriptor_ < 0)
            return true;
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0 || errno == EINTR; // after EINTR the descriptor is released all the same on Linux
    }

  private:
    int descriptor_;
};

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file in an existing folder is FILENOTFOUND; a missing folder on the way is PATHNOTFOUND.
MMRESULT OpenErrorCode(int error, const char* path) {
    switch (error) {
    case ENOENT: {
        const std::string text(path);
        const auto slash = text.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : text.substr(0, slash);
        return IsFolder(folder) ? MMIOERR_FILENOTFOUND : MMIOERR_PATHNOTFOUND;
    }
    case ENOTDIR:
        return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: // a folder
        return MMIOERR_ACCESSDENIED;
    case ETXTBSY:
    case EBUSY:
        return MMIOERR_SHARINGVIOLATION;
    case EMFILE:
    case ENFILE:
        return MMIOERR_TOOMANYOPENFILES;
    case ENOMEM:
        return MMIOERR_OUTOFMEMORY;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

// Answers -1 for an invalid access combination. MMIO_CREATE also truncates, so an existing file is
// started over.
int OpenFlags(DWORD flags) {
    int result = 0;
    switch (flags & (MMIO_WRITE | MMIO_READWRITE)) {
    case MMIO_READ:
        result |= O_RDONLY;
        break;
    case MMIO_WRITE:
        result |= O_WRONLY;
        break;
    case MMIO_READWRITE:
        result |= O_RDWR;
        break;
    default:
        return -1; // both access bits: not a mode
    }
    if (flags & MMIO_CREATE)
        result |= O_CREAT | O_TRUNC;
    return result;
}

} // namespace
} // namespace platform::mmio

HMMIO mmioOpenA(const char* path, LPMMIOINFO info, DWORD flags) {
    using namespace platform::mmio;
    // Every failure reports its code through info when given; success leaves the 0 written just
    // below.
    auto fail = [info](MMRESULT code) -> HMMIO {
        if (info)
            info->wErrorRet = code;
        return nullptr;
    };
    if (info)
        info->wErrorRet = 0;
    const int openFlags = OpenFlags(flags);
    if (!path || openFlags < 0)
        return fail(MMIOERR_CANNOTOPEN);

    // A folder, a FIFO or a device is no stream of a file's bytes.
    const int descriptor = platform::detail::OpenRegularFile(path, openFlags);
    // errno is read right after OpenRegularFile, which sets it on failure, before any other call
    // can change it.
    if (descriptor < 0)
        return fail(OpenErrorCode(errno, path));
    // An allocation failure comes back as MMIOERR_OUTOFMEMORY with a null handle, rather than as
    // an exception to the C-style caller.
    try {
        return new MmioStream{std::make_unique<FileBackend>(descriptor)};
    } catch (const std::bad_alloc&) {
        ::close(descriptor);
        return fail(MMIOERR_OUTOFMEMORY);
    }
}
