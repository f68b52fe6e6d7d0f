/*
 * Checks which files LoadWaveFile accepts and refuses, and that a load which returns false or
 * throws leaves its five outputs as they were. For this a test fills the outputs with
 * EarlierRecording, notes the address of the block, loads, and passes both to
 * ExpectEarlierRecording. The allocation probe is reset right before a load, so the largest
 * request it reports belongs to that load.
 */
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "TestFolder.h"
#include "WaveFile.h"
#include "WaveFixtures.h"

namespace {

using namespace wavebytes;

// The five outputs of a load, filled with a recording that a failed load must leave alone.
struct TOutputs {
    std::unique_ptr<std::uint8_t[]> Data;
    std::int32_t DataSize = 0;
    std::int32_t SampleRate = 0;
    std::int32_t Channels = 0;
    std::int32_t BitsPerSample = 0;

    bool Load(const std::filesystem::path &path)
    {
        return LoadWaveFile(path, Data, DataSize, SampleRate, Channels, BitsPerSample);
    }
};

TOutputs EarlierRecording()
{
    TOutputs earlier;
    earlier.Data = std::make_unique<std::uint8_t[]>(3);
    std::memcpy(earlier.Data.get(), "abc", 3);
    earlier.DataSize = 3;
    earlier.SampleRate = 12345;
    earlier.Channels = 2;
    earlier.BitsPerSample = 16;
    return earlier;
}

// `block` is the address noted before the load, so the same three bytes in a new block would fail
// as well. They have no terminator, hence the comparison by length.
void ExpectEarlierRecording(const TOutputs &outputs, const std::uint8_t *block)
{
    EXPECT_EQ(outputs.Data.get(), block);
    EXPECT_EQ(std::memcmp(outputs.Data.get(), "abc", 3), 0);
    EXPECT_EQ(outputs.DataSize, 3);
    EXPECT_EQ(outputs.SampleRate, 12345);
    EXPECT_EQ(outputs.Channels, 2);
    EXPECT_EQ(outputs.BitsPerSample, 16);
}

using LoadWaveFileTest = TestFolder;

TEST_F(LoadWaveFileTest, AcceptsPcmFilesAndTakesTheDataChunkUnchanged)
{
    for (const auto &accepted : wavefixtures::AcceptedFiles()) {
        SCOPED_TRACE(accepted.Name);
        const auto path = Put("accepted.wav", accepted.File);
        TOutputs outputs = EarlierRecording();
        allocationprobe::Reset();
        ASSERT_TRUE(outputs.Load(path));
        // No single request may be larger than the whole file, so the block has to be sized by the
        // samples and not by a generous guess.
        EXPECT_LE(allocationprobe::Largest(), accepted.File.size());
        EXPECT_EQ(outputs.DataSize, accepted.DataSize);
        EXPECT_EQ(outputs.Channels, accepted.Channels);
        EXPECT_EQ(outputs.BitsPerSample, accepted.BitsPerSample);
        EXPECT_EQ(outputs.SampleRate, accepted.SampleRate);
        // The expected samples are cut out of the file's own bytes, so any conversion or shift on
        // loading shows up.
        const Bytes expected(accepted.File.begin() + std::ptrdiff_t(accepted.DataOffset),
                             accepted.File.begin()
                                 + std::ptrdiff_t(accepted.DataOffset + accepted.DataSize));
        EXPECT_EQ(Bytes(outputs.Data.get(), outputs.Data.get() + outputs.DataSize), expected);
    }
}

TEST_F(LoadWaveFileTest, RefusesEverythingElseWithoutTouchingTheEarlierRecording)
{
    for (const auto &refused : wavefixtures::RefusedFiles()) {
        SCOPED_TRACE(refused.Reason);
        const auto path = Put("refused.wav", refused.File);
        TOutputs outputs = EarlierRecording();
        const std::uint8_t *block = outputs.Data.get();
        allocationprobe::Reset();
        EXPECT_FALSE(outputs.Load(path));
        // No block is taken for samples the file does not hold.
        EXPECT_LE(allocationprobe::Largest(), refused.File.size());
        ExpectEarlierRecording(outputs, block);
    }
}

TEST_F(LoadWaveFileTest, RefusesWhatIsNoReadableFile)
{
    std::filesystem::create_directory(Folder() / "folder.wav");
    ASSERT_EQ(::mkfifo((Folder() / "pipe.wav").c_str(), 0600), 0);  // must not wait for a writer
    // The folder and the pipe do exist, so what refuses them has to be their kind and not a
    // missing name.
    for (const char *name : {"missing.wav", "folder.wav", "pipe.wav"}) {
        SCOPED_TRACE(name);
        TOutputs outputs = EarlierRecording();
        const std::uint8_t *block = outputs.Data.get();
        EXPECT_FALSE(outputs.Load(Folder() / name));
        ExpectEarlierRecording(outputs, block);
    }
}

// The small files above are also too short for what they declare; these hold every declared
// byte (as holes, so they cost no disk), and only the size itself refuses them.
TEST_F(LoadWaveFileTest, RefusesDataOf2GiBOrMoreEvenWhenTheFileHoldsIt)
{
    // 0x80000000 is the first size that no longer fits a std::int32_t, and 0xFFFFFFFF would turn
    // into -1 there.
    for (const std::uint32_t declared : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(declared);
        const auto path = Put("huge.wav", RiffDeclaring("WAVE", 0xFFFFFFFFu,
                                                        Cat({Fmt(1, 8000, 8), Text("data"),
                                                             U32(declared)})));
        // 44 is the 12 bytes of the RIFF head, 24 of the format chunk and 8 of the data chunk's
        // head. The sum is formed in 64 bits because 44 + 0xFFFFFFFF would wrap in 32.
        std::filesystem::resize_file(path, 44 + std::uint64_t(declared));
        TOutputs outputs = EarlierRecording();
        const std::uint8_t *block = outputs.Data.get();
        allocationprobe::Reset();
        EXPECT_FALSE(outputs.Load(path));
        EXPECT_LT(allocationprobe::Largest(), std::size_t(1) << 20);
        ExpectEarlierRecording(outputs, block);
    }
}

TEST_F(LoadWaveFileTest, LaterLoadReplacesTheRecordingAndAFailedOneKeepsIt)
{
    // The two good files differ in size, rate, channels and bits, so an output left over from the
    // first load is noticed after the second.
    const auto first =
        Put("first.wav", Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", Counting(4))})));
    const auto second = Put("second.wav",
                            Riff("WAVE", Cat({Fmt(2, 44100, 16), Chunk("data", Counting(8, 9))})));
    // This one has a valid format chunk but no data chunk. Its rate of 44100 would show in the
    // outputs if the format were stored before the data is found.
    const auto broken = Put("broken.wav", Riff("WAVE", Fmt(2, 44100, 16)));

    TOutputs outputs;
    ASSERT_TRUE(outputs.Load(first));
    EXPECT_FALSE(outputs.Load(broken));
    EXPECT_EQ(Bytes(outputs.Data.get(), outputs.Data.get() + outputs.DataSize), Counting(4));
    EXPECT_EQ(outputs.SampleRate, 8000);

    ASSERT_TRUE(outputs.Load(second));
    EXPECT_EQ(Bytes(outputs.Data.get(), outputs.Data.get() + outputs.DataSize), Counting(8, 9));
    EXPECT_EQ(outputs.SampleRate, 44100);
    EXPECT_EQ(outputs.Channels, 2);
    EXPECT_EQ(outputs.BitsPerSample, 16);
}

// The descriptor that reads the folder can be among the entries, equally in each call, so compare
// two counts and don't rely on a single one.
std::size_t OpenFiles()
{
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

TEST_F(LoadWaveFileTest, OutOfMemoryThrowsWithTheFileClosedAndNothingChanged)
{
    const auto path =
        Put("big.wav", Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", Counting(400))})));
    TOutputs outputs = EarlierRecording();
    const std::uint8_t *block = outputs.Data.get();
    const std::size_t openBefore = OpenFiles();
    {
        // The 400 samples need more than the limit of 100. It ends with the scope, since OpenFiles
        // and the checks allocate too.
        const allocationprobe::TFailAbove exhausted(100);
        EXPECT_THROW(outputs.Load(path), std::bad_alloc);
    }
    EXPECT_EQ(OpenFiles(), openBefore);
    ExpectEarlierRecording(outputs, block);
}

TEST_F(LoadWaveFileTest, OpensNamesWithAnyCharacter)
{
    // The name mixes characters of two, three and four UTF-8 bytes, so it must reach the system
    // without passing through a narrower encoding.
    const auto path = Folder() / std::filesystem::path(u8"Grüße – 音声 🎤 ǅ.wav");
    Put(path.filename(), Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", Counting(2))})));
    TOutputs outputs;
    ASSERT_TRUE(outputs.Load(path));
    EXPECT_EQ(outputs.DataSize, 2);
}

} // namespace
