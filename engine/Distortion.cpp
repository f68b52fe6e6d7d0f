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
TFrame frameAt(const std::uint8_t *block, std::size_t index)
{
    TFrame frame;
    std::memcpy(&frame, block + index * sizeof(TFrame), sizeof(TFrame));
    return frame;
}

template <typename TFrame>
void putFrameAt(std::uint8_t *block, std::size_t index, TFrame frame)
{
    std::memcpy(block + index * sizeof(TFrame), &frame, sizeof(TFrame));
}

// Output frame n = source frame 2n: the even frames of a block, or of a run of blocks.
template <typename TFrame>
void copyEvenFrames(std::uint8_t *out, const std::uint8_t *source, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n)
        putFrameAt(out, n, frameAt<TFrame>(source, 2 * n));
}

// Output frames 2j and 2j + 1 = source frame j.
template <typename TFrame>
void copyDoubledFrames(std::uint8_t *out, const std::uint8_t *source, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const TFrame frame = frameAt<TFrame>(source, j);
        putFrameAt(out, 2 * j, frame);
        putFrameAt(out, 2 * j + 1, frame);
    }
}

// Builds the 100 output frames of one block at its pitch, except for smFaster's dropped half.
template <typename TFrame>
void buildPitchedBlock(std::uint8_t *out, const std::uint8_t *source, TPitchMode pitch,
                       std::size_t frames)
{
    constexpr std::size_t frameSize = sizeof(TFrame);
    if (pitch == pmHigher) {
        copyEvenFrames<TFrame>(out, source, HalfBlock);
        if (frames > HalfBlock)
            std::memcpy(out + HalfBlock * frameSize, out, HalfBlock * frameSize);
    } else if (pitch == pmLower) {
        copyDoubledFrames<TFrame>(out, source, frames / 2);
    } else {
        std::memcpy(out, source, frames * frameSize);
    }
}

// Writes all whole blocks; returns the number of output bytes they fill.
template <typename TFrame>
std::size_t distortBlocks(const std::uint8_t *source, std::size_t blockCount, TPitchMode pitch,
                          TSpeedMode speed, std::uint8_t *out)
{
    constexpr std::size_t frameSize = sizeof(TFrame);
    constexpr std::size_t blockBytes = BlockFrames * frameSize;
    if (blockCount == 0)
        return 0;  // no frame is read, and an empty recording may have no block at all
    if (speed == smSlower) {
        for (std::size_t k = 0; k < blockCount; ++k) {
            std::uint8_t *block = out + 2 * k * blockBytes;
            buildPitchedBlock<TFrame>(block, source + k * blockBytes, pitch, BlockFrames);
            std::memcpy(block + blockBytes, block, blockBytes);
        }
        return 2 * blockCount * blockBytes;
    }
    if (speed == smFaster) {
        if (pitch == pmHigher) {
            // The first halves of all blocks together are every second source frame.
            copyEvenFrames<TFrame>(out, source, blockCount * HalfBlock);
        } else {
            for (std::size_t k = 0; k < blockCount; ++k)
                buildPitchedBlock<TFrame>(out + k * blockBytes / 2, source + k * blockBytes,
                                          pitch, HalfBlock);
        }
        return blockCount * blockBytes / 2;
    }
    if (pitch == pmNormal) {
        std::memcpy(out, source, blockCount * blockBytes);
    } else {
        for (std::size_t k = 0; k < blockCount; ++k)
            buildPitchedBlock<TFrame>(out + k * blockBytes, source + k * blockBytes, pitch,
                                      BlockFrames);
    }
    return blockCount * blockBytes;
}

std::int32_t outputSize(std::int32_t dataSize, TSpeedMode speed)
{
    if (speed == smSlower) {
        if (dataSize >= (std::int32_t(1) << 30))
            throw std::length_error("Die Aufnahme ist zu lang, um sie zu verlangsamen.");
        return dataSize * 2;
    }
    if (speed == smFaster)
        return dataSize / 2;
    return dataSize;
}

} // namespace

void DistortWave(const TWaveData &Wave, TPitchMode pitch, TSpeedMode speed,
                 std::unique_ptr<std::uint8_t[]> &OutData, std::int32_t &OutSize)
{
    const bool knownFormat = (Wave.Channels == 1 || Wave.Channels == 2)
                          && (Wave.BitsPerSample == 8 || Wave.BitsPerSample == 16);
    if (!knownFormat || Wave.DataSize < 0 || (Wave.DataSize > 0 && !Wave.Data))
        throw std::invalid_argument("Keine gültige Aufnahme geladen.");

    const std::int32_t size = outputSize(Wave.DataSize, speed);
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(size));
    askForHugePages(out.get(), std::size_t(size));

    const std::size_t frameSize = std::size_t(Wave.Channels) * std::size_t(Wave.BitsPerSample) / 8;
    const std::size_t blockCount = std::size_t(Wave.DataSize) / frameSize / BlockFrames;
    const std::uint8_t *source = Wave.Data.get();
    std::size_t written = 0;
    if (frameSize == 1)
        written = distortBlocks<std::uint8_t>(source, blockCount, pitch, speed, out.get());
    else if (frameSize == 2)
        written = distortBlocks<std::uint16_t>(source, blockCount, pitch, speed, out.get());
    else
        written = distortBlocks<std::uint32_t>(source, blockCount, pitch, speed, out.get());

    // What no whole block fills is silence, so no unset byte can reach a file.
    const std::uint8_t silence = Wave.BitsPerSample == 8 ? 0x80 : 0x00;
    std::memset(out.get() + written, silence, std::size_t(size) - written);

    OutData = std::move(out);
    OutSize = size;
}
