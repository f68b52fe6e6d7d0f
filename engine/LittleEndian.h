#pragma once

#include <cstdint>

// The fields of a RIFF file are little-endian. They are taken apart and put together byte by
// byte, so that neither the machine's byte order nor the alignment of a buffer matters.

/// The 16-bit little-endian number in the two bytes at `bytes`.
inline std::uint16_t littleEndian16(const std::uint8_t *bytes)
{
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

/// The 32-bit little-endian number in the four bytes at `bytes`.
inline std::uint32_t littleEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
         | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
}

/// Writes `value` into the two bytes at `bytes`, low byte first.
inline void putLittleEndian16(std::uint8_t *bytes, std::uint16_t value)
{
    bytes[0] = std::uint8_t(value);
    bytes[1] = std::uint8_t(value >> 8);
}

/// Writes `value` into the four bytes at `bytes`, low byte first.
inline void putLittleEndian32(std::uint8_t *bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(value >> (8 * i));
}
