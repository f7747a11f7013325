// Little-endian numbers in byte buffers, as the files and resources we write store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace content {

// The low 'bytes' bytes of value, lowest first, over the buffer's bytes from 'at' on.
inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// The same bytes at the buffer's end.
inline void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    out.resize(out.size() + std::size_t(bytes));
    PutLittleEndian(out, out.size() - std::size_t(bytes), value, bytes);
}

} // namespace content
