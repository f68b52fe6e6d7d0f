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

constexpr std::int32_t RecordingBytes = 256 << 20;
constexpr std::size_t HeaderBytes = 44;

struct TFixture {
    std::filesystem::path folder;
    std::filesystem::path wave;      // written once by SaveWaveFile, read by the loads
    std::filesystem::path written;   // target of the saves and plain writes
    std::unique_ptr<std::uint8_t[]> samples;
};

TFixture &sharedFixture()
{
    static TFixture fixture = [] {
        TFixture made;
        made.folder = std::filesystem::temp_directory_path()
                    / ("knautscher-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made.folder);
        made.wave = made.folder / "source.wav";
        made.written = made.folder / "written.wav";
        made.samples = std::make_unique_for_overwrite<std::uint8_t[]>(RecordingBytes);
        for (std::int32_t i = 0; i < RecordingBytes; ++i)
            made.samples[std::size_t(i)] = std::uint8_t(i * 7 + (i >> 12));
        if (!SaveWaveFile(made.wave, made.samples.get(), RecordingBytes, 44100, 2, 16))
            std::fprintf(stderr, "cannot write %s\n", made.wave.c_str());
        return made;
    }();
    return fixture;
}

bool readAll(int fd, std::uint8_t *block, std::size_t count)
{
    for (std::size_t done = 0; done < count;) {
        const ssize_t got = ::read(fd, block + done, count - done);
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

bool writeAll(int fd, const std::uint8_t *block, std::size_t count)
{
    for (std::size_t done = 0; done < count;) {
        const ssize_t put = ::write(fd, block + done, count - done);
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return true;
}

bool plainRead(const TFixture &fixture)
{
    const int fd = ::open(fixture.wave.c_str(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(info.st_size));
    const bool read = readAll(fd, block.get(), std::size_t(info.st_size));
    ::close(fd);
    benchmark::DoNotOptimize(block.get());
    return read;
}

bool load(const TFixture &fixture)
{
    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t size = 0, rate = 0, channels = 0, bits = 0;
    const bool loaded = LoadWaveFile(fixture.wave, data, size, rate, channels, bits);
    benchmark::DoNotOptimize(data.get());
    return loaded;
}

bool plainWriteAndSync(const TFixture &fixture)
{
    const std::uint8_t header[HeaderBytes] = {};
    const int fd = ::open(fixture.written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = writeAll(fd, header, sizeof header)
                      && writeAll(fd, fixture.samples.get(), RecordingBytes)
                      && ::fsync(fd) == 0;
    ::close(fd);
    return written;
}

bool save(const TFixture &fixture)
{
    return SaveWaveFile(fixture.written, fixture.samples.get(), RecordingBytes, 44100, 2, 16);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The disk's pace and the machine's load drift while a run goes on, so each iteration times
// the engine's call and its plain counterpart back to back, in alternating order; the median
// of the iterations' ratios is what is held against the target. The reported time is the
// engine's.
void beside(benchmark::State &state, bool (*engineCall)(const TFixture &),
            bool (*plainCall)(const TFixture &))
{
    using TClock = std::chrono::steady_clock;
    const TFixture &fixture = sharedFixture();
    std::vector<double> ratios, plainSeconds;
    bool engineFirst = true;
    for (auto _ : state) {
        bool ok = true;
        double seconds[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool engine = (turn == 0) == engineFirst;
            const auto start = TClock::now();
            ok = (engine ? engineCall : plainCall)(fixture) && ok;
            seconds[engine ? 0 : 1] = std::chrono::duration<double>(TClock::now() - start).count();
        }
        if (!ok)
            state.SkipWithError("a read or write failed");
        state.SetIterationTime(seconds[0]);
        ratios.push_back(seconds[0] / seconds[1]);
        plainSeconds.push_back(seconds[1]);
        engineFirst = !engineFirst;
    }
    state.counters["plain_ms"] = median(plainSeconds) * 1e3;
    state.counters["x_plain"] = median(ratios);
}

void configure(benchmark::internal::Benchmark *bench, int iterations)
{
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    sharedFixture();
    configure(benchmark::RegisterBenchmark("LoadWaveFile", beside, load, plainRead), 9);
    configure(benchmark::RegisterBenchmark("SaveWaveFile", beside, save, plainWriteAndSync), 7);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(sharedFixture().folder, ignored);

    std::printf("\nWave files beside plain reads and writes of the same bytes:\n");
    const bool loadMet = reporter.printCounter("LoadWaveFile", "x_plain", "PlainRead", 1.2);
    const bool saveMet =
        reporter.printCounter("SaveWaveFile", "x_plain", "PlainWriteAndSync", 1.3);
    return loadMet && saveMet ? 0 : 1;
}
