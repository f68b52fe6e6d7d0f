/*
 * Runs library calls and bare system calls in pairs on one shared set of samples and files, and
 * turns the measured ratios into an exit code. The set-up is forced before the benchmarks are
 * registered, so none of it falls into a timed call. Beside then takes two callbacks of the same
 * shape, times one of each per iteration and leaves the median ratio in a counter for main. The
 * temporary folder is removed last, once no run needs it.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "WaveFile.h"

// LoadWaveFile beside a plain read of the same file into one block taken with new[], and
// SaveWaveFile beside a plain write + fsync of the same bytes, on a 256 MiB 16-bit stereo
// recording.

namespace {

// This is 268435456, an eighth of 2^31, so it still fits the signed 32-bit sizes used for wave
// data.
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
    // Built on the first call; later calls return the same object, so the folder and the samples
    // exist once per process.
    static TFixture fixture = [] {
        TFixture made;
        made.Folder = std::filesystem::temp_directory_path()
                    / ("knautscher-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made.Folder);
        made.Wave = made.Folder / "source.wav";
        made.Written = made.Folder / "written.wav";
        made.Samples = std::make_unique_for_overwrite<std::uint8_t[]>(RecordingBytes);
        // The shift changes the pattern every 4096 bytes. At the last index the sum is 1879048185
        // + 65535, still below 2^31, so the signed arithmetic cannot overflow.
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
    // A single read may deliver less than asked for, so the loop goes on from where the last one
    // stopped.
    for (std::size_t done = 0; done < Count;) {
        const ssize_t got = ::read(Fd, Block + done, Count - done);
        // Zero means that the file ended before Count bytes, which counts as a failure just like
        // an error.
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

bool PlainRead(const TFixture &Fixture)
{
    const int fd = ::open(Fixture.Wave.c_str(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    // Left uninitialised, so that the baseline is not charged for zeroing memory that the read
    // overwrites. Its release on return is timed too.
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(info.st_size));
    const bool read = ReadAll(fd, block.get(), std::size_t(info.st_size));
    ::close(fd);
    benchmark::DoNotOptimize(block.get());
    return read;
}

bool Load(const TFixture &Fixture)
{
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
    const bool loaded = LoadWaveFile(Fixture.Wave, data, size, rate, channels, bits);
    benchmark::DoNotOptimize(data.get());
    return loaded;
}

bool PlainWriteAndSync(const TFixture &Fixture)
{
    // Only the length of the header matters here: with the samples it makes 268435500 bytes.
    const std::uint8_t header[HeaderBytes] = {};
    const int fd = ::open(Fixture.Written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The order matters: fsync comes after both writes, so its wait for the disk is part of the
    // time, and a failed write skips it.
    const bool written = WriteAll(fd, header, sizeof header)
                      && WriteAll(fd, Fixture.Samples.get(), RecordingBytes)
                      && ::fsync(fd) == 0;
    ::close(fd);
    return written;
}

bool Save(const TFixture &Fixture)
{
    return SaveWaveFile(Fixture.Written, Fixture.Samples.get(), RecordingBytes, 44100, 2, 16);
}

// Takes a copy, so sorting leaves the caller's order alone. Values must not be empty, or half - 1
// would wrap around.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t half = Values.size() / 2;
    return Values.size() % 2 ? Values[half] : (Values[half - 1] + Values[half]) / 2;
}

// The disk's pace and the machine's load drift while a run goes on, so each iteration times
// the engine's call and its plain counterpart back to back, in alternating order; the median
// of the iterations' ratios is what is held against the target. The reported time is the
// engine's.
void Beside(benchmark::State &State, bool (*Engine)(const TFixture &),
            bool (*Plain)(const TFixture &))
{
    using Clock = std::chrono::steady_clock;
    const TFixture &fixture = Fixture();
    std::vector<double> ratios, plainSeconds;
    bool engineFirst = true;
    for (auto _ : State) {
        bool ok = true;
        double seconds[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            // With engineFirst true, turn 0 is the engine and turn 1 the plain call; with it
            // false, the two swap.
            const bool engine = (turn == 0) == engineFirst;
            const auto start = Clock::now();
            // The call stands before ok, so the second side still runs when the first has failed.
            ok = (engine ? Engine : Plain)(fixture) && ok;
            // Slot 0 is the engine's and slot 1 the plain call's, whichever ran first.
            seconds[engine ? 0 : 1] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!ok)
            State.SkipWithError("a read or write failed");
        State.SetIterationTime(seconds[0]);
        ratios.push_back(seconds[0] / seconds[1]);
        plainSeconds.push_back(seconds[1]);
        engineFirst = !engineFirst;
    }
    State.counters["plain_ms"] = Median(plainSeconds) * 1e3;
    State.counters["x_plain"] = Median(ratios);
}

void Configure(benchmark::internal::Benchmark *Bench, int Iterations)
{
    // Manual time makes the report use what Beside passes to SetIterationTime instead of the whole
    // loop body, which holds both calls. An odd count makes the median one measured ratio: of 9,
    // the fifth smallest.
    Bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Iterations);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture();
    Configure(benchmark::RegisterBenchmark("LoadWaveFile", Beside, Load, PlainRead), 9);
    Configure(benchmark::RegisterBenchmark("SaveWaveFile", Beside, Save, PlainWriteAndSync), 7);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a failed clean-up
    // cannot cost the results.
    std::filesystem::remove_all(Fixture().Folder, ignored);

    std::printf("\nWave files beside plain reads and writes of the same bytes:\n");
    const bool loadMet = reporter.PrintCounter("LoadWaveFile", "x_plain", "PlainRead", 1.2);
    const bool saveMet =
        reporter.PrintCounter("SaveWaveFile", "x_plain", "PlainWriteAndSync", 1.3);
    return loadMet && saveMet ? 0 : 1;
}
