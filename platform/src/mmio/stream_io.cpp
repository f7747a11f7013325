// Byte access on an HMMIO: read, write and seek at the stream's position, and close.
#include <limits>

#include "mmio_stream.h"
#include "platform/mmio.h"

namespace {

using platform::mmio::StreamBackend;

// The largest position mmioSeek accepts, because the new position is returned as a LONG.
constexpr std::int64_t kLongMax = std::numeric_limits<LONG>::max();

// One read or write of `count` bytes at the stream's position, which then moves past what was transferred.
template <typename Transfer>
LONG TransferAtPosition(HMMIO stream, const void* buffer, LONG count, Transfer transfer) {
    // A negative count, or a null buffer with bytes to move, fails before the back-end is touched;
    // a zero count may pass a null buffer.
    if (!stream || count < 0 || (count > 0 && !buffer))
        return -1;
    const std::int64_t n = transfer(*stream->backend, stream->position, std::size_t(count));
    // Only a positive transfer moves the position; -1 from the back-end leaves it unchanged and is
    // returned as -1.
    if (n > 0)
        stream->position += n;
    return static_cast<LONG>(n);
}

} // namespace

MMRESULT mmioClose(HMMIO stream, UINT /*flags*/) {
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    // The handle is deleted even when closing fails, so it is gone after this call whatever the
    // result.
    const bool closed = stream->backend->Close();
    delete stream;
    return closed ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO stream, void* buffer, LONG count) {
    return TransferAtPosition(stream, buffer, count,
                              [buffer](StreamBackend& backend, std::int64_t at, std::size_t n) {
                                  return backend.ReadAt(at, buffer, n);
                              });
}

LONG mmioWrite(HMMIO stream, const void* buffer, LONG count) {
    return TransferAtPosition(stream, buffer, count,
                              [buffer](StreamBackend& backend, std::int64_t at, std::size_t n) {
                                  return backend.WriteAt(at, buffer, n);
                              });
}

LONG mmioSeek(HMMIO stream, LONG offset, int origin) {
    if (!stream)
        return -1;
    std::int64_t base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = stream->position;
        break;
    case SEEK_END:
        // A back-end that cannot tell its size makes SEEK_END fail.
        base = stream->backend->Size();
        if (base < 0)
            return -1;
        break;
    default:
        return -1;
    }
    // Position 100 with SEEK_CUR and offset -30 gives 70; offset -130 gives -30, which fails and
    // leaves the position alone. A target past the end is accepted.
    const std::int64_t target = base + offset;
    if (target < 0 || target > kLongMax)
        return -1;
    stream->position = target;
    return static_cast<LONG>(target);
}
