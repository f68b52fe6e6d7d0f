/*
 * Checks DistortWave in two ways: against lists of frame numbers worked out by hand, and against a
 * slow model that moves one frame at a time. For the first way each frame of the recording carries
 * its own index, so the output can be decoded back into the list of source frames it was made
 * from; Span, Times and Then build the expected lists in the same numbering. Other tests cover the
 * output size, the silent tail and the empty recording. The last two make the call throw and check
 * that the caller's outputs stay as they were.
 */
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "Distortion.h"
#include "WaveBytes.h"

namespace {

using wavebytes::Bytes;
using Frames = std::vector<std::uint32_t>;

struct TFormat {
    std::int32_t Channels, Bits;
};
constexpr TFormat Formats[] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};

// The product is the frame size in bits and the division comes last: 2 channels of 16 bits give 32
// / 8 = 4 bytes.
std::size_t FrameSizeOf(const TFormat &format)
{
    return std::size_t(format.Channels * format.Bits / 8);
}

// The samples are copied into a block of their own, so the caller's Bytes can later show whether
// the recording was changed.
TWaveData Recording(const TFormat &format, const Bytes &samples)
{
    TWaveData wave;
    wave.Data = std::make_unique<std::uint8_t[]>(samples.size());
    std::memcpy(wave.Data.get(), samples.data(), samples.size());
    wave.DataSize = std::int32_t(samples.size());
    wave.Channels = format.Channels;
    wave.BitsPerSample = format.Bits;
    wave.SampleRate = 8000;
    return wave;
}

// Each frame holds its own number (little-endian, cut to the frame size).
Bytes IndexedFrames(const TFormat &format, std::size_t count)
{
    const std::size_t frameSize = FrameSizeOf(format);
    Bytes samples(count * frameSize);
    // With 1-byte frames the number wraps at 256, so a test that tells frames apart in that format
    // must use fewer. In 16-bit mono, frame 300 is stored as 2C 01.
    for (std::size_t n = 0; n < count; ++n)
        for (std::size_t byte = 0; byte < frameSize; ++byte)
            samples[n * frameSize + byte] = std::uint8_t(n >> (8 * byte));
    return samples;
}

// Undoes IndexedFrames. The numbers start at zero, so each byte can be OR-ed into its place; `out`
// must hold at least `count` whole frames.
Frames FrameNumbers(const TFormat &format, const std::uint8_t *out, std::size_t count)
{
    const std::size_t frameSize = FrameSizeOf(format);
    Frames numbers(count);
    for (std::size_t n = 0; n < count; ++n)
        for (std::size_t byte = 0; byte < frameSize; ++byte)
            numbers[n] |= std::uint32_t(out[n * frameSize + byte]) << (8 * byte);
    return numbers;
}

// `last` is included, and `each` repeats a number before the next one follows: Span(0, 49, 1, 2)
// gives 0 0 1 1 up to 49 49, 100 entries. A step of 0 would never end.
Frames Span(std::uint32_t first, std::uint32_t last, std::uint32_t step = 1, int each = 1)
{
    Frames frames;
    for (std::uint32_t n = first; n <= last; n += step)
        for (int i = 0; i < each; ++i)
            frames.push_back(n);
    return frames;
}

// Repeats the list as a whole, where the `each` of Span repeats single numbers: 0 1 taken twice
// gives 0 1 0 1.
Frames Times(const Frames &part, int count)
{
    Frames frames;
    for (int i = 0; i < count; ++i)
        frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

// `first` is taken by value, so the caller's list stays as it is and calls can be nested.
Frames Then(Frames first, const Frames &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The frame rules taken literally: one frame at a time through a 4-byte buffer, the tail set
// to the format's silence.
Bytes Reference(const TWaveData &wave, TPitchMode pitch, TSpeedMode speed)
{
    // The size follows from DataSize alone, incomplete frames included, and halving rounds down:
    // 403 bytes become 201.
    const std::int32_t outSize = speed == smSlower   ? wave.DataSize * 2
                               : speed == smFaster ? wave.DataSize / 2
                                                   : wave.DataSize;
    // Silence goes in first, so whatever the blocks don't overwrite is already the right tail.
    // 8-bit samples are unsigned with their middle at 0x80, 16-bit ones are signed around 0.
    Bytes out(std::size_t(outSize), wave.BitsPerSample == 8 ? 0x80 : 0x00);
    const std::uint32_t frameSize = std::uint32_t(wave.Channels * wave.BitsPerSample / 8);
    // Both divisions round down: 403 bytes of 4-byte frames are 100 frames and one block, while 99
    // frames make no block at all.
    const std::uint32_t blockCount = std::uint32_t(wave.DataSize) / frameSize / 100;
    std::uint8_t frameBuf[4];
    auto getFrame = [&](std::uint32_t n) {
        std::memcpy(frameBuf, wave.Data.get() + n * frameSize, frameSize);
    };
    auto putFrame = [&](std::uint32_t n) { std::memcpy(&out[n * frameSize], frameBuf, frameSize); };
    for (std::uint32_t k = 0; k < blockCount; ++k) {
        const std::uint32_t b = 100 * k;
        for (std::uint32_t i = 0; i < 100; ++i) {
            // Higher pitch runs through the even frames twice: i = 49 reads b + 98, i = 50 starts
            // again at b, and i = 99 ends at b + 98. Lower pitch holds each of the first 50 frames
            // for two steps, so the second half of the block is never read.
            if (pitch == pmHigher)
                getFrame(2 * i <= 99 ? b + 2 * i : b + 2 * i - 100);
            else if (pitch == pmLower)
                getFrame(b + i / 2);
            else
                getFrame(b + i);
            // A slowed block takes 200 output frames from 2 * b on, so each frame is written
            // twice, 100 apart: block 1 fills frames 200 to 399.
            if (speed == smSlower) {
                putFrame(2 * b + i);
                putFrame(2 * b + 100 + i);
            } else if (speed == smFaster) {
                // A shortened block keeps only its first 50 frames. b is a multiple of 100, so b /
                // 2 is exact and the kept parts join without a gap.
                if (i < 50)
                    putFrame(b / 2 + i);
            } else {
                putFrame(b + i);
            }
        }
    }
    return out;
}

struct TDistorted {
    std::unique_ptr<std::uint8_t[]> Data;
    // No output can have the size -1, so a call that leaves Size unset fails the size checks.
    std::int32_t Size = -1;
};

TDistorted Distort(const TWaveData &wave, TPitchMode pitch, TSpeedMode speed)
{
    TDistorted out;
    DistortWave(wave, pitch, speed, out.Data, out.Size);
    return out;
}

TEST(DistortWave, OneBlockGivesTheFramesOfEachMode)
{
    const Frames evens = Span(0, 98, 2);
    const Frames block = Span(0, 99);
    const Frames held = Span(0, 49, 1, 2);
    struct Case {
        TPitchMode Pitch;
        TSpeedMode Speed;
        Frames Expected;
    };
    // The expected lists combine both rules. Higher pitch at the slower speed fills 200 frames
    // with the 50 even ones four times over; lower pitch at the faster speed keeps the first 50
    // entries of `held`, which end at 24 24.
    const Case cases[] = {
        {pmHigher, smSlower, Times(evens, 4)}, {pmHigher, smNormal, Times(evens, 2)},
        {pmHigher, smFaster, evens},           {pmNormal, smSlower, Times(block, 2)},
        {pmNormal, smNormal, block},           {pmNormal, smFaster, Span(0, 49)},
        {pmLower, smSlower, Times(held, 2)},   {pmLower, smNormal, held},
        {pmLower, smFaster, Span(0, 24, 1, 2)},
    };
    for (const TFormat &format : Formats) {
        const TWaveData wave = Recording(format, IndexedFrames(format, 100));
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << format.Channels << "x" << format.Bits << " pitch "
                                            << c.Pitch << " speed " << c.Speed);
            const TDistorted out = Distort(wave, c.Pitch, c.Speed);
            // A wrong size has to stop the test here, because the next line reads that many frames
            // from the block.
            ASSERT_EQ(std::size_t(out.Size), c.Expected.size() * FrameSizeOf(format));
            EXPECT_EQ(FrameNumbers(format, out.Data.get(), c.Expected.size()), c.Expected);
        }
    }
}

TEST(DistortWave, LaterBlocksLandWhereTheirSpeedPutsThem)
{
    // Frame numbers go up to 599 here, which a 1-byte frame could not hold.
    const TFormat stereo16{2, 16};
    struct Case {
        std::size_t FrameCount;
        TPitchMode Pitch;
        TSpeedMode Speed;
        Frames Expected;
    };
    const Case cases[] = {
        {200, pmNormal, smSlower,
         Then(Then(Span(0, 99), Span(0, 99)), Then(Span(100, 199), Span(100, 199)))},
        {200, pmNormal, smFaster, Then(Span(0, 49), Span(100, 149))},
        {600, pmHigher, smFaster, Span(0, 598, 2)},  // the recording at double speed
        {300, pmLower, smNormal, Then(Then(Span(0, 49, 1, 2), Span(100, 149, 1, 2)),
                                      Span(200, 249, 1, 2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.FrameCount << " frames, pitch " << c.Pitch << " speed "
                                        << c.Speed);
        const TWaveData wave = Recording(stereo16, IndexedFrames(stereo16, c.FrameCount));
        const TDistorted out = Distort(wave, c.Pitch, c.Speed);
        EXPECT_EQ(FrameNumbers(stereo16, out.Data.get(), c.Expected.size()), c.Expected);
    }
}

// What no whole block fills: frames after the last block, an incomplete last frame, or the
// whole output of a recording shorter than a block.
TEST(DistortWave, SizesFollowTheSpeedAndTheTailIsSilence)
{
    struct Case {
        TFormat Format;
        std::int32_t DataSize;
        TSpeedMode Speed;
        std::int32_t OutSize;
        std::int32_t Filled;  // bytes the blocks write
    };
    // 1001 bytes of 16-bit mono are 500 whole frames, so 5 blocks: slowed down they write 2000 of
    // the 2002 bytes, and the last 2 are silence.
    const Case cases[] = {
        {{1, 8}, 250, smNormal, 250, 200},   {{1, 8}, 250, smSlower, 500, 400},
        {{1, 8}, 250, smFaster, 125, 100},   {{1, 8}, 1, smFaster, 0, 0},
        {{1, 8}, 99, smSlower, 198, 0},      {{2, 16}, 3, smSlower, 6, 0},
        {{2, 16}, 403, smNormal, 403, 400},  {{2, 16}, 403, smFaster, 201, 200},
        {{1, 16}, 1001, smSlower, 2002, 2000}, {{2, 8}, 201, smFaster, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Format.Channels << "x" << c.Format.Bits << " "
                                        << c.DataSize << " bytes, speed " << c.Speed);
        // 0x11 differs from both silence values, so a block that stops early or runs into the tail
        // shows up.
        const TWaveData wave = Recording(c.Format, Bytes(std::size_t(c.DataSize), 0x11));
        const TDistorted out = Distort(wave, pmNormal, c.Speed);
        ASSERT_EQ(out.Size, c.OutSize);
        // Holds for an output of 0 bytes too, as with the 1-byte recording at the faster speed.
        ASSERT_NE(out.Data, nullptr);
        const std::uint8_t silence = c.Format.Bits == 8 ? 0x80 : 0x00;
        EXPECT_EQ(Bytes(out.Data.get(), out.Data.get() + c.Filled),
                  Bytes(std::size_t(c.Filled), 0x11));
        EXPECT_EQ(Bytes(out.Data.get() + c.Filled, out.Data.get() + c.OutSize),
                  Bytes(std::size_t(c.OutSize - c.Filled), silence));
    }
}

// DataSize 0 with no block behind it: nothing is read (under UBSan a copy from the missing
// block would already count as a fault).
TEST(DistortWave, EmptyRecordingWithoutABlockGivesAnEmptyOutput)
{
    for (const TFormat &format : Formats) {
        for (TPitchMode pitch : {pmHigher, pmNormal, pmLower}) {
            for (TSpeedMode speed : {smSlower, smNormal, smFaster}) {
                SCOPED_TRACE(testing::Message() << format.Channels << "x" << format.Bits
                                                << " pitch " << pitch << " speed " << speed);
                TWaveData empty;
                empty.Channels = format.Channels;
                empty.BitsPerSample = format.Bits;
                const TDistorted out = Distort(empty, pitch, speed);
                EXPECT_EQ(out.Size, 0);
                EXPECT_NE(out.Data, nullptr);
            }
        }
    }
}

// The fast paths against the frame rules, on random samples of many lengths.
TEST(DistortWave, EqualsTheFrameByFrameRulesForEveryFormatModeAndLength)
{
    // The fixed seed gives the same samples in each run, so a failure can be repeated.
    std::mt19937 random(20261218);
    const std::size_t frameCounts[] = {0, 1, 99, 100, 101, 199, 250, 1000, 1234};
    const std::size_t oddBytes[] = {0, 1, 3};
    for (const TFormat &format : Formats) {
        for (std::size_t frames : frameCounts) {
            for (std::size_t odd : oddBytes) {
                // The remainder keeps the extra bytes below one frame: 4-byte frames get 0, 1 or 3
                // of them, 2-byte frames 0 or 1, and 1-byte frames none.
                const std::size_t size = frames * FrameSizeOf(format) + odd % FrameSizeOf(format);
                // The empty recording has its own test above.
                if (size == 0)
                    continue;
                Bytes samples(size);
                for (auto &byte : samples)
                    byte = std::uint8_t(random());
                const TWaveData wave = Recording(format, samples);
                for (TPitchMode pitch : {pmHigher, pmNormal, pmLower}) {
                    for (TSpeedMode speed : {smSlower, smNormal, smFaster}) {
                        SCOPED_TRACE(testing::Message() << format.Channels << "x" << format.Bits
                                                        << " " << size << " bytes, pitch "
                                                        << pitch << " speed " << speed);
                        const Bytes expected = Reference(wave, pitch, speed);
                        const TDistorted out = Distort(wave, pitch, speed);
                        ASSERT_EQ(std::size_t(out.Size), expected.size());
                        EXPECT_EQ(Bytes(out.Data.get(), out.Data.get() + out.Size), expected);
                        // All nine mode pairs share one recording, so a change to it would also
                        // spoil the pairs that follow.
                        EXPECT_EQ(Bytes(wave.Data.get(), wave.Data.get() + size), samples);
                    }
                }
            }
        }
    }
}

TEST(DistortWave, OutOfMemoryLeavesOutputsAndRecordingAlone)
{
    // 300 frames of 2 bytes, slowed down, need an output of 1200 bytes, far above the limit of 100
    // set below.
    const Bytes samples = IndexedFrames({1, 16}, 300);
    const TWaveData wave = Recording({1, 16}, samples);
    auto out = std::make_unique<std::uint8_t[]>(1);
    const std::uint8_t *earlier = out.get();
    std::int32_t outSize = 1;
    {
        // The limit covers just this scope: the checks after it make copies of 600 bytes
        // themselves.
        const allocationprobe::TFailAbove exhausted(100);
        EXPECT_THROW(DistortWave(wave, pmLower, smSlower, out, outSize), std::bad_alloc);
    }
    EXPECT_EQ(out.get(), earlier);
    EXPECT_EQ(outSize, 1);
    EXPECT_EQ(Bytes(wave.Data.get(), wave.Data.get() + wave.DataSize), samples);
}

TEST(DistortWave, RefusesToSlowDownAGibibyteBeforeTakingMemory)
{
    TWaveData wave = Recording({2, 16}, Bytes(4, 0));
    // Doubled, 2^30 becomes 2^31, one more than a std::int32_t can hold. The block behind it has
    // just 4 bytes, so reading by DataSize would run past its end.
    wave.DataSize = 1 << 30;  // never read: the refusal comes first
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 7;
    allocationprobe::Reset();
    EXPECT_THROW(DistortWave(wave, pmNormal, smSlower, out, outSize), std::length_error);
    // The bound of 1 MiB leaves room for small allocations such as the exception, but not for an
    // output block.
    EXPECT_LT(allocationprobe::Largest(), std::size_t(1) << 20);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outSize, 7);
}

} // namespace
