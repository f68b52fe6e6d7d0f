#pragma once

#include <cstdint>

// The fields of a RIFF file are little-endian. They are taken apart and put together byte by
// byte, so that neither the machine's byte order nor the alignment of a buffer matters.

/// The 16-bit little-endian number in the two bytes at `Bytes`.
inline std::uint16_t LittleEndian16(const std::uint8_t *Bytes)
{
    return std::uint16_t(Bytes[0] | Bytes[1] << 8);
}

/// The 32-bit little-endian number in the four bytes at `Bytes`.
inline std::uint32_t LittleEndian32(const std::uint8_t *Bytes)
{
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8
         | std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
}

/// Writes `Value` into the two bytes at `Bytes`, low byte first.
inline void PutLittleEndian16(std::uint8_t *Bytes, std::uint16_t Value)
{
    Bytes[0] = std::uint8_t(Value);
    Bytes[1] = std::uint8_t(Value >> 8);
}

/// Writes `Value` into the four bytes at `Bytes`, low byte first.
inline void PutLittleEndian32(std::uint8_t *Bytes, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[i] = std::uint8_t(Value >> (8 * i));
}
