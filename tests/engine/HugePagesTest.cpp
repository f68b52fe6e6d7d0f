#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Distortion.h"
#include "TestFolder.h"
#include "WaveFile.h"

// Filling a block of small pages costs one page fault per 4 KiB, which made a whole run cost
// more than twice what copying its bytes costs. The loaded recording and the distortion's
// output are the two large blocks; each must be offered huge pages where the system has them.

namespace {

using namespace wavebytes;

constexpr std::size_t BlockBytes = 8 << 20;

std::string FirstLine(const std::string &fileName)
{
    std::string line;
    std::getline(std::ifstream(fileName), line);
    return line;
}

// The huge page size that the system hands out on request, 0 when it hands out none.
std::size_t OfferedHugePageSize()
{
    const std::string settings = "/sys/kernel/mm/transparent_hugepage/";
    const std::string enabled = FirstLine(settings + "enabled");
    if (enabled.empty() || enabled.find("[never]") != std::string::npos)
        return 0;
    return std::size_t(std::stoull("0" + FirstLine(settings + "hpage_pmd_size")));
}

// Whether the mapping that holds `block` carries the huge page advice ("hg" in its flags).
bool AdvisedForHugePages(const void *block)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        unsigned long long start = 0, end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-'
            && line.find(':') > line.find(' ')) {
            inside = start <= address && address < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return false;
}

struct TLargeBlock {
    const char *Name;
    // Makes the block and hands back its start; the holder keeps it alive.
    std::function<const std::uint8_t *(const std::filesystem::path &folder,
                                       std::unique_ptr<std::uint8_t[]> &holder)>
        Make;
};

const std::uint8_t *LoadedBlock(const std::filesystem::path &folder,
                                std::unique_ptr<std::uint8_t[]> &holder)
{
    const auto path = folder / "large.wav";
    {
        const Bytes header =
            Cat({Text("RIFF"), U32(36 + BlockBytes), Text("WAVE"), Fmt(2, 44100, 16),
                 Text("data"), U32(BlockBytes)});
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(header.data()), std::streamsize(header.size()));
    }
    std::filesystem::resize_file(path, 44 + BlockBytes);
    std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
    EXPECT_TRUE(LoadWaveFile(path, holder, size, rate, channels, bits));
    return holder.get();
}

const std::uint8_t *DistortedBlock(const std::filesystem::path &,
                                   std::unique_ptr<std::uint8_t[]> &holder)
{
    TWaveData wave;
    wave.Data = std::make_unique<std::uint8_t[]>(BlockBytes);
    wave.DataSize = std::int32_t(BlockBytes);
    wave.Channels = 2;
    wave.BitsPerSample = 16;
    std::int32_t outSize = 0;
    DistortWave(wave, pmLower, smNormal, holder, outSize);
    return holder.get();
}

using HugePagesTest = TestFolder;

TEST_F(HugePagesTest, LargeBlocksAreOfferedHugePagesWhereTheSystemHasThem)
{
    const std::size_t page = OfferedHugePageSize();
    if (page == 0 || page > BlockBytes / 4)
        GTEST_SKIP() << "the system offers no huge pages of at most " << BlockBytes / 4 << " bytes";
    const TLargeBlock blocks[] = {
        {"the loaded recording", LoadedBlock},
        {"the distortion's output", DistortedBlock},
    };
    for (const TLargeBlock &block : blocks) {
        SCOPED_TRACE(block.Name);
        std::unique_ptr<std::uint8_t[]> holder;
        const std::uint8_t *start = block.Make(Folder(), holder);
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(AdvisedForHugePages(start + BlockBytes / 2));
    }
}

} // namespace
