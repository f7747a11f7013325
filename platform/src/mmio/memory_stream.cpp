// Growable in-memory streams: the host keeps each instance's state in one and hands it over as an HMMIO.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "mmio_stream.h"
#include "platform/mmio.h"

namespace platform::mmio {
namespace {

class MemoryBackend final : public StreamBackend {
  public:
    explicit MemoryBackend(std::span<const BYTE> initial) : bytes_(initial.begin(), initial.end()) {}

    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        const auto size = static_cast<std::int64_t>(bytes_.size());
        // Reads at or past the end, and empty requests, return 0 rather than -1, so mmioRead
        // reports the end of the data as zero bytes moved.
        if (offset < 0 || offset >= size || count == 0)
            return 0;
        // The count is clipped to what remains: with 10 bytes held, a 6-byte read at offset 7
        // copies 3.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::int64_t(count)));
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }

    std::int64_t WriteAt(std::int64_t offset, const void* buffer, std::size_t count) override {
        if (offset < 0)
            return -1;
        if (count == 0)
            return 0;
        // The vector grows before the copy so the destination always lies inside it; a failed
        // allocation returns -1 with nothing written and the old bytes kept.
        const auto end = static_cast<std::size_t>(offset) + count;
        try {
            if (end > bytes_.size())
                bytes_.resize(end); // a gap left by a seek past the end reads as zeros
        } catch (const std::bad_alloc&) {
            return -1;
        }
        std::memcpy(bytes_.data() + offset, buffer, count);
        return static_cast<std::int64_t>(count);
    }

    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
    // There is nothing to release here; the bytes go when mmioClose deletes the stream and with it
    // this back-end.
    bool Close() override { return true; }
    // The span views the live vector, so a later write that grows it can leave an earlier span
    // dangling.
    std::span<const BYTE> MemoryBytes() const override { return bytes_; }

  private:
    std::vector<BYTE> bytes_;
};

} // namespace
} // namespace platform::mmio

HMMIO mmioOpenMemory(std::span<const BYTE> initial) {
    try {
        // Only allocation failure is caught; the stream starts at position 0 over a copy of the
        // initial bytes.
        return new MmioStream{std::make_unique<platform::mmio::MemoryBackend>(initial)};
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::span<const BYTE> mmioMemoryBytes(HMMIO stream) {
    // A null handle gives an empty span, and so does a stream on another back-end, through the
    // base MemoryBytes.
    return stream ? stream->backend->MemoryBytes() : std::span<const BYTE>{};
}
