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

inline Bytes U16(std::uint16_t Value)
{
    return {std::uint8_t(Value), std::uint8_t(Value >> 8)};
}

inline Bytes U32(std::uint32_t Value)
{
    return {std::uint8_t(Value), std::uint8_t(Value >> 8), std::uint8_t(Value >> 16),
            std::uint8_t(Value >> 24)};
}

inline Bytes Text(std::string_view Characters)
{
    return Bytes(Characters.begin(), Characters.end());
}

inline Bytes Cat(std::initializer_list<Bytes> Parts)
{
    Bytes all;
    for (const Bytes &part : Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Filled(std::size_t Count, std::uint8_t Value)
{
    return Bytes(Count, Value);
}

// Bytes 0, 1, 2, ... so that each byte shows where it came from.
inline Bytes Counting(std::size_t Count, std::uint8_t First = 0)
{
    Bytes bytes(Count);
    for (std::size_t i = 0; i < Count; ++i)
        bytes[i] = std::uint8_t(First + i);
    return bytes;
}

// Bytes that differ from frame to frame over a whole recording, not only within 256 bytes,
// so that any reordering of frames shows.
inline Bytes Ramp(std::size_t Count)
{
    Bytes bytes(Count);
    for (std::size_t i = 0; i < Count; ++i)
        bytes[i] = std::uint8_t((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// A chunk whose size field says `Declared`, with `Payload` after it as given (no pad added).
inline Bytes ChunkDeclaring(std::string_view Id, std::uint32_t Declared, const Bytes &Payload)
{
    return Cat({Text(Id), U32(Declared), Payload});
}

// A well-formed chunk: the true size, and a pad byte after odd data.
inline Bytes Chunk(std::string_view Id, const Bytes &Payload)
{
    Bytes chunk = ChunkDeclaring(Id, std::uint32_t(Payload.size()), Payload);
    if (Payload.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

// The 16-byte format record; byte rate and block align follow from the rest unless given.
inline Bytes FormatRecord(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate,
                          std::uint16_t Bits)
{
    const std::uint16_t align = std::uint16_t(Channels * Bits / 8);
    return Cat({U16(Tag), U16(Channels), U32(Rate), U32(Rate * align), U16(align), U16(Bits)});
}

inline Bytes FormatRecord(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate,
                          std::uint16_t Bits, std::uint32_t ByteRate, std::uint16_t Align)
{
    return Cat({U16(Tag), U16(Channels), U32(Rate), U32(ByteRate), U16(Align), U16(Bits)});
}

inline Bytes Fmt(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits)
{
    return Chunk("fmt ", FormatRecord(1, Channels, Rate, Bits));
}

// A form whose size field says `Declared`.
inline Bytes RiffDeclaring(std::string_view Form, std::uint32_t Declared, const Bytes &Body)
{
    return Cat({Text("RIFF"), U32(Declared), Text(Form), Body});
}

inline Bytes Riff(std::string_view Form, const Bytes &Body)
{
    return RiffDeclaring(Form, std::uint32_t(4 + Body.size()), Body);
}

// A well-formed PCM WAV file: the form, the 16-byte fmt chunk, the data chunk.
inline Bytes PcmWave(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
                     const Bytes &Samples)
{
    return Riff("WAVE", Cat({Fmt(Channels, Rate, Bits), Chunk("data", Samples)}));
}

// The 44 bytes in front of the samples of such a file, for a writer that sends `DataBytes`
// samples after them piece by piece (and the pad byte after odd data).
inline Bytes PcmWaveHeader(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
                           std::uint32_t DataBytes)
{
    // "WAVE" + fmt chunk + data chunk header + the samples and their pad
    const std::uint32_t formSize = 4 + 24 + 8 + DataBytes + DataBytes % 2;
    return RiffDeclaring("WAVE", formSize, Cat({Fmt(Channels, Rate, Bits), Text("data"),
                                                U32(DataBytes)}));
}

} // namespace wavebytes
