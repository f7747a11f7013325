// Little-endian reading and writing of fixed-layout stored records: one value or byte array at a byte offset
// of an image. Used by the record codecs; the image is always large enough for the offsets they pass.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/types.h"

// Writes the value at offset, least significant byte first, whatever the host's byte order. Byte
// arrays are copied as they stand, and floating-point values go through their bit pattern. For
// example, a WORD 0x1234 at offset 4 sets image[4] to 0x34 and image[5] to 0x12.
template <class T> void PutLittleEndian(std::span<BYTE> image, std::size_t offset, const T& value) {
    if constexpr (std::is_array_v<T>) {
        static_assert(sizeof(value[0]) == 1, "only byte arrays are stored raw");
        for (std::size_t i = 0; i < sizeof(T); ++i)
            image[offset + i] = static_cast<BYTE>(value[i]);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        // A float is stored as a 32-bit integer and a double as a 64-bit one, so their bytes come
        // out in the same order as an integer's.
        PutLittleEndian(image, offset, std::bit_cast<Bits>(value));
    } else {
        static_assert(std::is_integral_v<T>);
        // Going through the unsigned type keeps the shifts well defined for negative values: a
        // SHORT of -2 stores 0xFE, then 0xFF.
        const auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            image[offset + i] = static_cast<BYTE>(bits >> (8 * i));
    }
}

// The inverse of PutLittleEndian: it reads sizeof(T) bytes at offset, the least significant first,
// into value.
template <class T> void GetLittleEndian(std::span<const BYTE> image, std::size_t offset, T& value) {
    if constexpr (std::is_array_v<T>) {
        static_assert(sizeof(value[0]) == 1, "only byte arrays are stored raw");
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value[i] = static_cast<std::remove_extent_t<T>>(image[offset + i]);
    } else if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        Bits bits = 0;
        GetLittleEndian(image, offset, bits);
        value = std::bit_cast<T>(bits);
    } else {
        static_assert(std::is_integral_v<T>);
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<std::make_unsigned_t<T>>(
                bits | (static_cast<std::make_unsigned_t<T>>(image[offset + i]) << (8 * i)));
        // Converting back to T restores the sign from the stored bits, so 0xFE, 0xFF read as a
        // SHORT gives -2.
        value = static_cast<T>(bits);
    }
}
