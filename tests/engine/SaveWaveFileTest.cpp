/*
 * Checks that SaveWaveFile writes the right bytes, that LoadWaveFile and other programs can read
 * them, and that a target is replaced whole or not at all. The expected file is either spelled out
 * in hex or built with Riff, Fmt and Chunk. Entries lists the test folder and so reveals a
 * temporary file left behind. Some tests change state of the whole process, such as the umask, the
 * file size limit and a signal's handling, and must put it back before anything else depends on
 * it.
 */
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "WaveFile.h"

namespace {

using namespace wavebytes;

using SaveWaveFileTest = TestFolder;

// Steps by three characters, two digits and one separator, so the bytes must be exactly one
// character apart: "52 49 " gives 0x52 and 0x49, and the space at the end is ignored.
Bytes FromHex(const std::string &hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The mask drops the file type, which st_mode holds as well, and keeps the permission bits with
// setuid, setgid and sticky.
mode_t ModeOf(const std::filesystem::path &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Puts `Samples` into `Room` at `Placement` bytes after the start of a page.
std::uint8_t *PlacedBlock(Bytes &room, const Bytes &samples, std::size_t placement)
{
    constexpr std::size_t page = 4096;
    // Rounding up to a page skips at most 4095 bytes and `placement` must stay below 4096, so two
    // extra pages are enough. The returned pointer lies inside `room` and is valid only as long as
    // `room` is neither changed nor destroyed.
    room.assign(samples.size() + 2 * page, 0);
    const auto start = reinterpret_cast<std::uintptr_t>(room.data());
    // Rounds up to the next page start: 5000 becomes 9095 / 4096 = 2 pages, so 8192, and placement
    // 16 gives 8208.
    auto *block = reinterpret_cast<std::uint8_t *>((start + page - 1) / page * page + placement);
    std::copy(samples.begin(), samples.end(), block);
    return block;
}

TEST_F(SaveWaveFileTest, WritesTheHeaderByteForByte)
{
    const Bytes samples = Counting(1000);
    const auto path = Folder() / "out.wav";
    ASSERT_TRUE(SaveWaveFile(path, samples.data(), 1000, 22050, 2, 16));
    const Bytes file = Contents(path);
    ASSERT_EQ(file.size(), 1044u);
    // The numbers are little-endian. 0C 04 is 1036, the 36 header bytes after the size field plus
    // 1000 samples; 22 56 is the rate of 22050; 88 58 01 is 88200, the rate times 4 bytes per
    // frame; E8 03 is 1000.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 44),
              FromHex("52 49 46 46 0C 04 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 02 00 "
                      "22 56 00 00 88 58 01 00 04 00 10 00 64 61 74 61 E8 03 00 00 "));
    EXPECT_EQ(Bytes(file.begin() + 44, file.end()), samples);
}

TEST_F(SaveWaveFileTest, PadsOddDataAndWritesEmptyData)
{
    const Bytes five = Counting(5, 1);
    const auto odd = Folder() / "odd.wav";
    ASSERT_TRUE(SaveWaveFile(odd, five.data(), 5, 8000, 1, 8));
    EXPECT_EQ(Contents(odd), Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", five)})));
    // 44 header bytes, 5 samples and the pad byte that RIFF puts after a chunk of odd length.
    EXPECT_EQ(Contents(odd).size(), 50u);

    const auto empty = Folder() / "empty.wav";
    // With a size of 0 there is nothing to read, so a null pointer must be accepted.
    ASSERT_TRUE(SaveWaveFile(empty, nullptr, 0, 8000, 1, 8));
    EXPECT_EQ(Contents(empty), Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", {})})));
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
    // Saving and loading differ here: a file without samples can be written but is refused as a
    // recording.
    EXPECT_FALSE(LoadWaveFile(empty, data, size, rate, channels, bits));
}

// Byte rate and block align are 32-bit products that keep their low bits, divided with
// truncation toward zero.
TEST_F(SaveWaveFileTest, FormsByteRateAndBlockAlignIn32Bits)
{
    struct Case {
        std::int32_t SampleRate, Channels, Bits;
        std::uint32_t ByteRate;
        std::uint16_t BlockAlign;
    };
    // Rate, channels and bits are multiplied first, cut to 32 bits and then divided by 8. For
    // 0x04000001 the product 0x80000020 is -2147483616 as a signed number, and an eighth of it is
    // -268435452.
    const Case cases[] = {
        {44100, 2, 16, 176400, 4},
        {8000, 1, 8, 8000, 1},
        {0, 2, 8, 0, 2},
        {0x40000000, 2, 16, 0, 4},                          // 2^35: nothing of it is left
        {0x10000001, 2, 16, 4, 4},                          // 0x2'00000020 keeps 0x20
        {0x04000001, 2, 16, std::uint32_t(-268435452), 4},  // 0x80000020 is negative
        {-1, 1, 8, 0xFFFFFFFFu, 1},                         // -8 / 8 keeps its sign
    };
    const auto path = Folder() / "rate.wav";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.SampleRate);
        const std::uint8_t sample = 0;
        ASSERT_TRUE(SaveWaveFile(path, &sample, 1, c.SampleRate, c.Channels, c.Bits));
        const Bytes file = Contents(path);
        // Bytes 24 to 35 hold the rate, the byte rate, the block align and the bits per sample,
        // with 4, 4, 2 and 2 bytes.
        EXPECT_EQ(Bytes(file.begin() + 24, file.begin() + 36),
                  Cat({U32(std::uint32_t(c.SampleRate)), U32(c.ByteRate), U16(c.BlockAlign),
                       U16(std::uint16_t(c.Bits))}));
    }
}

TEST_F(SaveWaveFileTest, SavedFilesLoadBackEqual)
{
    struct Case {
        std::int32_t Channels, Bits, SampleRate, DataSize;
    };
    // Odd sizes get a pad byte that must not come back as a sample, and 7 bytes of 16-bit mono
    // also end in half a frame. The rates 0 and -5 have to survive as plain 32-bit values.
    const Case cases[] = {{1, 8, 8000, 1}, {1, 8, 11025, 1001}, {2, 8, 22050, 6},
                          {1, 16, 0, 7},   {2, 16, 44100, 4000}, {2, 16, -5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Channels << "x" << c.Bits << " " << c.DataSize);
        const Bytes samples = Counting(std::size_t(c.DataSize), 7);
        const auto path = Folder() / "round.wav";
        ASSERT_TRUE(SaveWaveFile(path, samples.data(), c.DataSize, c.SampleRate, c.Channels,
                                 c.Bits));
        std::unique_ptr<std::uint8_t[]> data;
        std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
        ASSERT_TRUE(LoadWaveFile(path, data, size, rate, channels, bits));
        EXPECT_EQ(Bytes(data.get(), data.get() + size), samples);
        EXPECT_EQ(rate, c.SampleRate);
        EXPECT_EQ(channels, c.Channels);
        EXPECT_EQ(bits, c.Bits);
    }
}

// Large writes may take another way to the disk depending on where the block lies in its
// page (the allocator's large blocks start 16 bytes into one, the samples 44 bytes into the
// file); every placement must give the same file.
TEST_F(SaveWaveFileTest, LargeBlocksAreSavedWholeWhereverTheyLieInAPage)
{
    constexpr std::size_t size = (2 << 20) + 3;  // several pieces of any buffer, and a pad byte
    Bytes samples(size);
    // i * 7 alone repeats every 256 bytes and would hide pieces that were swapped or written
    // twice. Adding the page number makes neighbouring pages differ; the pattern repeats only
    // after 1 MiB.
    for (std::size_t i = 0; i < size; ++i)
        samples[i] = std::uint8_t(i * 7 + (i >> 12));
    const Bytes expected = Riff("WAVE", Cat({Fmt(2, 44100, 16), Chunk("data", samples)}));
    const auto path = Folder() / "large.wav";
    // At 44 each sample has the same offset within its page in memory as in the file, and 43 and
    // 45 just miss that. 0 and 4095 are the ends of the range.
    for (const std::size_t placement : {0, 4, 16, 28, 43, 44, 45, 60, 64, 2048, 4095}) {
        SCOPED_TRACE(placement);
        Bytes room;
        const std::uint8_t *block = PlacedBlock(room, samples, placement);
        ASSERT_TRUE(SaveWaveFile(path, block, std::int32_t(size), 44100, 2, 16));
        EXPECT_TRUE(Contents(path) == expected);
    }
}

TEST_F(SaveWaveFileTest, ReplacesALongerFileWholeAndKeepsItsPermissions)
{
    // The old file is far longer than the new 54 bytes, so any 0xEE left behind the new data fails
    // the comparison.
    const auto path = Put("old.wav", Filled(5000, 0xEE));
    ::chmod(path.c_str(), 0640);
    const Bytes samples = Counting(10);
    ASSERT_TRUE(SaveWaveFile(path, samples.data(), 10, 8000, 1, 8));
    EXPECT_EQ(Contents(path), Riff("WAVE", Cat({Fmt(1, 8000, 8), Chunk("data", samples)})));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.wav"});
}

TEST_F(SaveWaveFileTest, NewFileGetsTheUsualPermissions)
{
    // The mask takes group write and everything for others from 0666, which leaves 0640. It is
    // restored before the first ASSERT, because a failed one leaves the function at once and the
    // mask would stay for later tests.
    const mode_t mask = ::umask(0027);
    const std::uint8_t sample = 0x80;
    const bool saved = SaveWaveFile(Folder() / "new.wav", &sample, 1, 8000, 1, 8);
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ModeOf(Folder() / "new.wav"), 0640u);
}

TEST_F(SaveWaveFileTest, WritesNamesWithAnyCharacter)
{
    const auto path = Folder() / std::filesystem::path(u8"Grüße – 音声 🎤 ǅ.wav");
    const Bytes samples = Counting(4);
    ASSERT_TRUE(SaveWaveFile(path, samples.data(), 4, 8000, 2, 16));
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
    ASSERT_TRUE(LoadWaveFile(path, data, size, rate, channels, bits));
    EXPECT_EQ(Bytes(data.get(), data.get() + size), samples);
}

TEST_F(SaveWaveFileTest, SavingThroughALinkReplacesTheLinkedFile)
{
    const auto real = Put("real.wav", Filled(100, 0xEE));
    // The link's target is relative and so resolved from the test folder. Renaming a new file onto
    // the link's own name would turn the link into a plain file, which the check below would
    // notice.
    std::filesystem::create_symlink("real.wav", Folder() / "link.wav");
    const Bytes samples = Counting(2);
    ASSERT_TRUE(SaveWaveFile(Folder() / "link.wav", samples.data(), 2, 8000, 1, 8));
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / "link.wav"));
    EXPECT_EQ(Contents(real).size(), 46u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.wav", "real.wav"}));
}

// A write that fails half-way (here: the file size limit, as on a full disk) must leave the
// old file exactly as it was and no temporary file behind, for small and large writes alike.
TEST_F(SaveWaveFileTest, FailedWriteLeavesTheTargetIntact)
{
    const Bytes old = Filled(300, 0xEE);
    const auto path = Put("keep.wav", old);
    struct Case {
        const char *Name;
        std::size_t Size, Placement;
    };
    const Case cases[] = {{"small write", 100000, 0},
                          {"large write, 16 bytes into a page", 1 << 20, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes room;
        std::uint8_t *block = PlacedBlock(room, Counting(c.Size), c.Placement);

        // The order matters. SIGXFSZ ends the process by default, so it is ignored before the
        // limit drops, and an oversized write then fails with an error instead. Only the soft
        // limit is lowered, as a hard one could not be raised again without privileges.
        rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4096;
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after limit and signal are back, so that the test's
        // own output can't run into the limit.
        const bool result = SaveWaveFile(path, block, std::int32_t(c.Size), 8000, 1, 8);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        EXPECT_FALSE(result);
        EXPECT_EQ(Contents(path), old);
        EXPECT_EQ(Entries(), std::vector<std::string>{"keep.wav"});
    }
}

TEST_F(SaveWaveFileTest, RefusesTargetsThatCannotBeWritten)
{
    std::filesystem::create_directory(Folder() / "folder.wav");
    // Opening a pipe for writing normally waits for a reader, and here there is none, so the
    // refusal must come without waiting.
    ASSERT_EQ(::mkfifo((Folder() / "pipe.wav").c_str(), 0600), 0);
    const std::uint8_t sample = 0;
    EXPECT_FALSE(SaveWaveFile(Folder() / "folder.wav", &sample, 1, 8000, 1, 8));
    EXPECT_TRUE(std::filesystem::is_empty(Folder() / "folder.wav"));
    EXPECT_FALSE(SaveWaveFile(Folder() / "pipe.wav", &sample, 1, 8000, 1, 8));
    // The parent folder must not be created on the way; the listing below would show it.
    EXPECT_FALSE(SaveWaveFile(Folder() / "missing" / "x.wav", &sample, 1, 8000, 1, 8));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.wav", "pipe.wav"}));
}

// Root may write anywhere, so as root the refusals are checked in a child process that has
// become the unprivileged user "nobody" and owns the test folder.
template <typename Check>
void AsOrdinaryUser(const std::filesystem::path &folder, Check &&check)
{
    // Without root rights the permissions already apply, so the check runs in this process.
    if (::geteuid() != 0) {
        check();
        return;
    }
    constexpr uid_t nobody = 65534;
    // The folder and its entries change hands while the process is still root, as the child can no
    // longer do it. lchown changes a link itself and not what it points to.
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child works in this test's folder
    // The group is given up first, because after setuid the process may no longer change it.
    // Failures recorded in the child don't reach the parent, so they travel as exit code 1, while
    // 2 means the change of user failed. _Exit skips destructors and exit handlers, which belong
    // to the parent.
    EXPECT_EXIT(
        {
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                std::_Exit(2);
            check();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveWaveFileTest, RefusesAReadOnlyFileAndAFolderWithoutWriteAccess)
{
    const Bytes old = Filled(10, 0xEE);
    const auto readOnly = Put("read-only.wav", old);
    const auto locked = Folder() / "locked";
    std::filesystem::create_directory(locked);
    // The locked folder keeps read and search rights, so it can still be listed to show that
    // nothing was left in it, but no file can be created there.
    AsOrdinaryUser(Folder(), [&] {
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read
                                                 | std::filesystem::perms::owner_exec);
        const std::uint8_t sample = 0;
        EXPECT_FALSE(SaveWaveFile(locked / "x.wav", &sample, 1, 8000, 1, 8));
        EXPECT_TRUE(std::filesystem::is_empty(locked));
        // Renaming over a file needs write access to its folder only, which this user has. The
        // refusal therefore has to come from the file's own permissions.
        EXPECT_FALSE(SaveWaveFile(readOnly, &sample, 1, 8000, 1, 8));
        EXPECT_EQ(Contents(readOnly), old);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "read-only.wav"}));
    });
}

// Collects what the command prints; fgets returns long lines in pieces, which are joined again. If
// the command can't be started the text is empty and the comparison in the caller fails.
std::string Output(const std::string &command)
{
    std::string text;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// The name becomes part of a shell command as it is, so it must be a plain word.
bool HasTool(const std::string &name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(SaveWaveFileTest, OtherProgramsReadTheSavedFile)
{
    struct Case {
        std::int32_t Channels, Bits, SampleRate, DataSize;
        const char *Soxi;    // channels, rate, bits, samples per channel
        const char *Python;  // channels, sample width, rate, frames, the samples in hex
    };
    // 8 bytes of 16-bit stereo make 2 frames, which both tools count per channel. The sample width
    // in the Python text is in bytes, so 16 bits appear as 2.
    const Case cases[] = {
        {1, 8, 8000, 5, "1 8000 8 5\n", "1 1 8000 5 0102030405\n"},
        {2, 16, 44100, 8, "2 44100 16 2\n", "2 2 44100 2 0102030405060708\n"},
    };
    // One of the two tools is enough to run the test, and each check below depends on its own
    // tool.
    const bool haveSoxi = HasTool("soxi");
    const bool havePython = HasTool("python3");
    if (!haveSoxi && !havePython)
        GTEST_SKIP() << "neither soxi nor python3 is installed";
    for (const Case &c : cases) {
        const auto path = Folder() / "other.wav";
        const Bytes samples = Counting(std::size_t(c.DataSize), 1);
        ASSERT_TRUE(SaveWaveFile(path, samples.data(), c.DataSize, c.SampleRate, c.Channels,
                                 c.Bits));
        // The quotes keep a path with spaces as one shell word; the path itself must not contain a
        // single quote.
        const std::string file = "'" + path.string() + "'";
        if (haveSoxi) {
            // echo puts the four answers on one line with single spaces between them, in the order
            // the expected text lists them.
            EXPECT_EQ(Output("echo $(soxi -c " + file + ") $(soxi -r " + file + ") $(soxi -b "
                             + file + ") $(soxi -s " + file + ")"),
                      c.Soxi);
        }
        if (havePython) {
            EXPECT_EQ(Output("python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); "
                             "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), "
                             "w.getnframes(), w.readframes(w.getnframes()).hex())' "
                             + file),
                      c.Python);
        }
    }
}

} // namespace
