#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Builds RIFF files in memory, field by field, so that a test shows the bytes it is about.
// Standard library only: the engine's tests, the fuzz seeds and the benchmarks use it as the
// Qt tests do (through TestFiles.h).
namespace wavebytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes U16(std::uint16_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8)};
}

inline Bytes U32(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}

inline Bytes Text(std::string_view characters)
{
    return Bytes(characters.begin(), characters.end());
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Filled(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

// Bytes 0, 1, 2, ... so that each byte shows where it came from.
inline Bytes Counting(std::size_t count, std::uint8_t first = 0)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(first + i);
    return bytes;
}

// Bytes that differ from frame to frame over a whole recording, not only within 256 bytes,
// so that any reordering of frames shows.
inline Bytes Ramp(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// A chunk whose size field says `Declared`, with `Payload` after it as given (no pad added).
inline Bytes ChunkDeclaring(std::string_view id, std::uint32_t declared, const Bytes &payload)
{
    return Cat({Text(id), U32(declared), payload});
}

// A well-formed chunk: the true size, and a pad byte after odd data.
inline Bytes Chunk(std::string_view id, const Bytes &payload)
{
    Bytes chunk = ChunkDeclaring(id, std::uint32_t(payload.size()), payload);
    if (payload.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

// The 16-byte format record; byte rate and block align follow from the rest unless given.
inline Bytes FormatRecord(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                          std::uint16_t bits)
{
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    return Cat({U16(tag), U16(channels), U32(rate), U32(rate * align), U16(align), U16(bits)});
}

inline Bytes FormatRecord(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                          std::uint16_t bits, std::uint32_t byteRate, std::uint16_t align)
{
    return Cat({U16(tag), U16(channels), U32(rate), U32(byteRate), U16(align), U16(bits)});
}

inline Bytes Fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return Chunk("fmt ", FormatRecord(1, channels, rate, bits));
}

// A form whose size field says `Declared`.
inline Bytes RiffDeclaring(std::string_view form, std::uint32_t declared, const Bytes &body)
{
    return Cat({Text("RIFF"), U32(declared), Text(form), body});
}

inline Bytes Riff(std::string_view form, const Bytes &body)
{
    return RiffDeclaring(form, std::uint32_t(4 + body.size()), body);
}

// A well-formed PCM WAV file: the form, the 16-byte fmt chunk, the data chunk.
inline Bytes PcmWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     const Bytes &samples)
{
    return Riff("WAVE", Cat({Fmt(channels, rate, bits), Chunk("data", samples)}));
}

// The 44 bytes in front of the samples of such a file, for a writer that sends `DataBytes`
// samples after them piece by piece (and the pad byte after odd data).
inline Bytes PcmWaveHeader(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                           std::uint32_t dataBytes)
{
    // "WAVE" + fmt chunk + data chunk header + the samples and their pad
    const std::uint32_t formSize = 4 + 24 + 8 + dataBytes + dataBytes % 2;
    return RiffDeclaring("WAVE", formSize, Cat({Fmt(channels, rate, bits), Text("data"),
                                                U32(dataBytes)}));
}

} // namespace wavebytes
