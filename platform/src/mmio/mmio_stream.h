// The stream behind an HMMIO: a position over one of two back-ends, a disk file or a growable byte buffer.
// Internal to the multimedia I/O files; offsets are 64-bit here whatever the 32-bit calls can express.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/types.h"

namespace platform::mmio {

// Where a stream's bytes live. Offsets past the end are allowed: reads there find nothing, writes extend.
class StreamBackend {
  public:
    virtual ~StreamBackend() = default;
    // Up to `count` bytes at `offset` into `buffer`: the number read (0 at or past the end), -1 on an I/O
    // error.
    virtual std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) = 0;
    // `count` bytes at `offset`: the number written (fewer when the medium is full), -1 when none could be.
    virtual std::int64_t WriteAt(std::int64_t offset, const void* buffer, std::size_t count) = 0;
    // The size of the data, -1 when it cannot be told.
    virtual std::int64_t Size() = 0;
    // Releases the medium: false when that reported an error.
    virtual bool Close() = 0;
    // The bytes of a memory stream; empty for any other.
    virtual std::span<const BYTE> MemoryBytes() const { return {}; }
};

} // namespace platform::mmio

struct MmioStream {
    std::unique_ptr<platform::mmio::StreamBackend> backend;
    std::int64_t position = 0;
};
