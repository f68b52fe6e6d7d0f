#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "BenchModes.h"
#include "Distortion.h"

// DistortWave in each of the nine modes on a 256 MiB 16-bit stereo recording, each beside
// taking a block of the same output size with new[] and filling it with memcpy. DistortWave
// also asks the system for huge pages for its block; that is part of what it is timed with.

namespace {

constexpr std::int32_t RecordingBytes = 256 << 20;
// glibc's memcpy switches to non-temporal stores, which write around the cache, for copies
// above a threshold set from the cache's size; a copy of a few frames at a time cannot. The
// baseline copies in pieces below the smallest threshold that glibc allows, so that both
// sides store alike.
constexpr std::size_t CopyPiece = 16 << 10;

const TWaveData &recording()
{
    static const TWaveData wave = [] {
        TWaveData recording;
        recording.Data = std::make_unique_for_overwrite<std::uint8_t[]>(RecordingBytes);
        std::uint32_t state = 12345;
        for (std::int32_t i = 0; i < RecordingBytes; i += 4) {
            state = state * 1664525u + 1013904223u;
            std::memcpy(recording.Data.get() + i, &state, 4);
        }
        recording.DataSize = RecordingBytes;
        recording.Channels = 2;
        recording.BitsPerSample = 16;
        recording.SampleRate = 44100;
        return recording;
    }();
    return wave;
}

void allocateAndCopy(const TWaveData &wave, std::size_t outSize)
{
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(outSize);
    const std::size_t sourceBytes = std::size_t(wave.DataSize);
    for (std::size_t done = 0; done < outSize;) {
        const std::size_t from = done % sourceBytes;
        const std::size_t count = std::min({CopyPiece, outSize - done, sourceBytes - from});
        std::memcpy(out.get() + done, wave.Data.get() + from, count);
        done += count;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
}

void distort(const TWaveData &wave, TPitchMode pitch, TSpeedMode speed)
{
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(wave, pitch, speed, out, outSize);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
}

// The machine's load drifts while a run goes on, so each iteration times the transform and
// its baseline back to back, in alternating order; the reported time is the transform's.
void distortBesideCopy(benchmark::State &state, TPitchMode pitch, TSpeedMode speed)
{
    using TClock = std::chrono::steady_clock;
    const TWaveData &wave = recording();
    const std::size_t outSize = std::size_t(outSizeOf(speed, RecordingBytes));
    double distortSeconds = 0;
    double copySeconds = 0;
    bool distortFirst = true;
    for (auto _ : state) {
        const auto start = TClock::now();
        if (distortFirst)
            distort(wave, pitch, speed);
        else
            allocateAndCopy(wave, outSize);
        const auto middle = TClock::now();
        if (distortFirst)
            allocateAndCopy(wave, outSize);
        else
            distort(wave, pitch, speed);
        const auto end = TClock::now();
        const double first = std::chrono::duration<double>(middle - start).count();
        const double second = std::chrono::duration<double>(end - middle).count();
        const double distortion = distortFirst ? first : second;
        distortSeconds += distortion;
        copySeconds += distortFirst ? second : first;
        state.SetIterationTime(distortion);
        distortFirst = !distortFirst;
    }
    const double iterations = double(state.iterations());
    state.counters["memcpy_ms"] = copySeconds / iterations * 1e3;
    state.counters["x_memcpy"] = distortSeconds / copySeconds;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(outSize));
}

std::string distortName(int pitch, int speed)
{
    return modeName("DistortWave", pitch, speed);
}

void registerBenchmarks()
{
    for (int speed = 0; speed < 3; ++speed) {
        for (int pitch = 0; pitch < 3; ++pitch) {
            benchmark::RegisterBenchmark(distortName(pitch, speed).c_str(), distortBesideCopy,
                                         TPitchMode(pitch), TSpeedMode(speed))
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(6);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    recording();
    registerBenchmarks();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nDistortWave beside allocate + memcpy of the same output size:\n");
    bool met = true;
    for (int speed = 0; speed < 3; ++speed)
        for (int pitch = 0; pitch < 3; ++pitch)
            met = reporter.printCounter(distortName(pitch, speed), "x_memcpy",
                                        "allocate + memcpy", 1.3) && met;
    return met ? 0 : 1;
}
