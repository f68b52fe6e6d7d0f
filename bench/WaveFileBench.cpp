#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "WaveFile.h"

// LoadWaveFile beside a plain read of the same file into one block, and SaveWaveFile beside
// a plain write + fsync of the same bytes, on a 256 MiB 16-bit stereo recording.

namespace {

constexpr std::int32_t RecordingBytes = 256 << 20;
constexpr std::size_t HeaderBytes = 44;

struct TFixture {
    std::filesystem::path Folder;
    std::filesystem::path Wave;      // written once by SaveWaveFile, read by the loads
    std::filesystem::path Written;   // target of the saves and plain writes
    std::unique_ptr<std::uint8_t[]> Samples;
};

TFixture &Fixture()
{
    static TFixture fixture = [] {
        TFixture made;
        made.Folder = std::filesystem::temp_directory_path()
                    / ("knautscher-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made.Folder);
        made.Wave = made.Folder / "source.wav";
        made.Written = made.Folder / "written.wav";
        made.Samples = std::make_unique_for_overwrite<std::uint8_t[]>(RecordingBytes);
        for (std::int32_t i = 0; i < RecordingBytes; ++i)
            made.Samples[std::size_t(i)] = std::uint8_t(i * 7 + (i >> 12));
        if (!SaveWaveFile(made.Wave, made.Samples.get(), RecordingBytes, 44100, 2, 16))
            std::fprintf(stderr, "cannot write %s\n", made.Wave.c_str());
        return made;
    }();
    return fixture;
}

bool ReadAll(int Fd, std::uint8_t *Block, std::size_t Count)
{
    for (std::size_t done = 0; done < Count;) {
        const ssize_t got = ::read(Fd, Block + done, Count - done);
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

bool WriteAll(int Fd, const std::uint8_t *Block, std::size_t Count)
{
    for (std::size_t done = 0; done < Count;) {
        const ssize_t put = ::write(Fd, Block + done, Count - done);
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return true;
}

void PlainRead(benchmark::State &State)
{
    const TFixture &fixture = Fixture();
    for (auto _ : State) {
        const int fd = ::open(fixture.Wave.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(info.st_size));
        if (!ReadAll(fd, block.get(), std::size_t(info.st_size)))
            State.SkipWithError("read failed");
        ::close(fd);
        benchmark::DoNotOptimize(block.get());
    }
}

void Load(benchmark::State &State)
{
    const TFixture &fixture = Fixture();
    for (auto _ : State) {
        std::unique_ptr<std::uint8_t[]> data;
        std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
        if (!LoadWaveFile(fixture.Wave, data, size, rate, channels, bits))
            State.SkipWithError("LoadWaveFile failed");
        benchmark::DoNotOptimize(data.get());
    }
}

void PlainWriteAndSync(benchmark::State &State)
{
    const TFixture &fixture = Fixture();
    std::uint8_t header[HeaderBytes] = {};
    for (auto _ : State) {
        const int fd = ::open(fixture.Written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = WriteAll(fd, header, sizeof header)
                          && WriteAll(fd, fixture.Samples.get(), RecordingBytes)
                          && ::fsync(fd) == 0;
        ::close(fd);
        if (!written)
            State.SkipWithError("write failed");
    }
}

void Save(benchmark::State &State)
{
    const TFixture &fixture = Fixture();
    for (auto _ : State) {
        if (!SaveWaveFile(fixture.Written, fixture.Samples.get(), RecordingBytes, 44100, 2, 16))
            State.SkipWithError("SaveWaveFile failed");
    }
}

void Configure(benchmark::internal::Benchmark *Bench, int Iterations)
{
    // The disk's pace varies from run to run: take the median of three.
    Bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Iterations)->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture();
    Configure(benchmark::RegisterBenchmark("PlainRead", PlainRead), 5);
    Configure(benchmark::RegisterBenchmark("LoadWaveFile", Load), 5);
    Configure(benchmark::RegisterBenchmark("PlainWriteAndSync", PlainWriteAndSync), 3);
    Configure(benchmark::RegisterBenchmark("SaveWaveFile", Save), 3);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Fixture().Folder, ignored);

    std::printf("\nWave files beside plain reads and writes of the same bytes:\n");
    const bool loadMet = reporter.PrintRatio("LoadWaveFile", "PlainRead", 1.2);
    const bool saveMet = reporter.PrintRatio("SaveWaveFile", "PlainWriteAndSync", 1.3);
    return loadMet && saveMet ? 0 : 1;
}
