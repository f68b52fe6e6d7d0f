#include "Distortion.h"

#include <cstring>
#include <stdexcept>

#include "System.h"

// Every mode is a fixed pattern of whole frames inside a block, so each is built here from
// plain copies of frame-sized integers and memcpy runs that the compiler can vectorise. The
// result is byte for byte what copying one frame at a time through a 4-byte buffer gives.

namespace {

constexpr int HalfBlock = BlockFrames / 2;

template <typename TFrame>
TFrame FrameAt(const std::uint8_t *Block, std::size_t Index)
{
    TFrame frame;
    std::memcpy(&frame, Block + Index * sizeof(TFrame), sizeof(TFrame));
    return frame;
}

template <typename TFrame>
void PutFrameAt(std::uint8_t *Block, std::size_t Index, TFrame Frame)
{
    std::memcpy(Block + Index * sizeof(TFrame), &Frame, sizeof(TFrame));
}

// Output frame n = source frame 2n: the even frames of a block, or of a run of blocks.
template <typename TFrame>
void CopyEvenFrames(std::uint8_t *Out, const std::uint8_t *Source, std::size_t Count)
{
    for (std::size_t n = 0; n < Count; ++n)
        PutFrameAt(Out, n, FrameAt<TFrame>(Source, 2 * n));
}

// Output frames 2j and 2j + 1 = source frame j.
template <typename TFrame>
void CopyDoubledFrames(std::uint8_t *Out, const std::uint8_t *Source, std::size_t Count)
{
    for (std::size_t j = 0; j < Count; ++j) {
        const TFrame frame = FrameAt<TFrame>(Source, j);
        PutFrameAt(Out, 2 * j, frame);
        PutFrameAt(Out, 2 * j + 1, frame);
    }
}

// Builds the 100 output frames of one block at its pitch, except for smFaster's dropped half.
template <typename TFrame>
void BuildPitchedBlock(std::uint8_t *Out, const std::uint8_t *Source, TPitchMode Pitch,
                       std::size_t Frames)
{
    constexpr std::size_t frameSize = sizeof(TFrame);
    if (Pitch == pmHigher) {
        CopyEvenFrames<TFrame>(Out, Source, HalfBlock);
        if (Frames > HalfBlock)
            std::memcpy(Out + HalfBlock * frameSize, Out, HalfBlock * frameSize);
    } else if (Pitch == pmLower) {
        CopyDoubledFrames<TFrame>(Out, Source, Frames / 2);
    } else {
        std::memcpy(Out, Source, Frames * frameSize);
    }
}

// Writes all whole blocks; returns the number of output bytes they fill.
template <typename TFrame>
std::size_t DistortBlocks(const std::uint8_t *Source, std::size_t BlockCount, TPitchMode Pitch,
                          TSpeedMode Speed, std::uint8_t *Out)
{
    constexpr std::size_t frameSize = sizeof(TFrame);
    constexpr std::size_t blockBytes = BlockFrames * frameSize;
    if (BlockCount == 0)
        return 0;  // no frame is read, and an empty recording may have no block at all
    if (Speed == smSlower) {
        for (std::size_t k = 0; k < BlockCount; ++k) {
            std::uint8_t *block = Out + 2 * k * blockBytes;
            BuildPitchedBlock<TFrame>(block, Source + k * blockBytes, Pitch, BlockFrames);
            std::memcpy(block + blockBytes, block, blockBytes);
        }
        return 2 * BlockCount * blockBytes;
    }
    if (Speed == smFaster) {
        if (Pitch == pmHigher) {
            // The first halves of all blocks together are every second source frame.
            CopyEvenFrames<TFrame>(Out, Source, BlockCount * HalfBlock);
        } else {
            for (std::size_t k = 0; k < BlockCount; ++k)
                BuildPitchedBlock<TFrame>(Out + k * blockBytes / 2, Source + k * blockBytes,
                                          Pitch, HalfBlock);
        }
        return BlockCount * blockBytes / 2;
    }
    if (Pitch == pmNormal) {
        std::memcpy(Out, Source, BlockCount * blockBytes);
    } else {
        for (std::size_t k = 0; k < BlockCount; ++k)
            BuildPitchedBlock<TFrame>(Out + k * blockBytes, Source + k * blockBytes, Pitch,
                                      BlockFrames);
    }
    return BlockCount * blockBytes;
}

std::int32_t OutputSize(std::int32_t DataSize, TSpeedMode Speed)
{
    if (Speed == smSlower) {
        if (DataSize >= (std::int32_t(1) << 30))
            throw std::length_error("Die Aufnahme ist zu lang, um sie zu verlangsamen.");
        return DataSize * 2;
    }
    if (Speed == smFaster)
        return DataSize / 2;
    return DataSize;
}

} // namespace

void DistortWave(const TWaveData &Wave, TPitchMode Pitch, TSpeedMode Speed,
                 std::unique_ptr<std::uint8_t[]> &OutData, std::int32_t &OutSize)
{
    const bool knownFormat = (Wave.Channels == 1 || Wave.Channels == 2)
                          && (Wave.BitsPerSample == 8 || Wave.BitsPerSample == 16);
    if (!knownFormat || Wave.DataSize < 0 || (Wave.DataSize > 0 && !Wave.Data))
        throw std::invalid_argument("Keine gültige Aufnahme geladen.");

    const std::int32_t size = OutputSize(Wave.DataSize, Speed);
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(size));
    AskForHugePages(out.get(), std::size_t(size));

    const std::size_t frameSize = std::size_t(Wave.Channels) * std::size_t(Wave.BitsPerSample) / 8;
    const std::size_t blockCount = std::size_t(Wave.DataSize) / frameSize / BlockFrames;
    const std::uint8_t *source = Wave.Data.get();
    std::size_t written = 0;
    if (frameSize == 1)
        written = DistortBlocks<std::uint8_t>(source, blockCount, Pitch, Speed, out.get());
    else if (frameSize == 2)
        written = DistortBlocks<std::uint16_t>(source, blockCount, Pitch, Speed, out.get());
    else
        written = DistortBlocks<std::uint32_t>(source, blockCount, Pitch, Speed, out.get());

    // What no whole block fills is silence, so no unset byte can reach a file.
    const std::uint8_t silence = Wave.BitsPerSample == 8 ? 0x80 : 0x00;
    std::memset(out.get() + written, silence, std::size_t(size) - written);

    OutData = std::move(out);
    OutSize = size;
}
