#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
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

const TWaveData &Recording()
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

const char *const PitchNames[] = {"pmHigher", "pmNormal", "pmLower"};
const char *const SpeedNames[] = {"smSlower", "smNormal", "smFaster"};

std::int32_t OutSizeOf(TSpeedMode Speed)
{
    return Speed == smSlower ? 2 * RecordingBytes
         : Speed == smFaster ? RecordingBytes / 2
                             : RecordingBytes;
}

void AllocateAndCopy(const TWaveData &Wave, std::size_t OutSize)
{
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(OutSize);
    const std::size_t sourceBytes = std::size_t(Wave.DataSize);
    for (std::size_t done = 0; done < OutSize;) {
        const std::size_t from = done % sourceBytes;
        const std::size_t count = std::min({CopyPiece, OutSize - done, sourceBytes - from});
        std::memcpy(out.get() + done, Wave.Data.get() + from, count);
        done += count;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
}

void Distort(const TWaveData &Wave, TPitchMode Pitch, TSpeedMode Speed)
{
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(Wave, Pitch, Speed, out, outSize);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
}

// The machine's load drifts while a run goes on, so each iteration times the transform and
// its baseline back to back, in alternating order; the reported time is the transform's.
void DistortBesideCopy(benchmark::State &State, TPitchMode Pitch, TSpeedMode Speed)
{
    using Clock = std::chrono::steady_clock;
    const TWaveData &wave = Recording();
    const std::size_t outSize = std::size_t(OutSizeOf(Speed));
    double distortSeconds = 0;
    double copySeconds = 0;
    bool distortFirst = true;
    for (auto _ : State) {
        const auto start = Clock::now();
        if (distortFirst)
            Distort(wave, Pitch, Speed);
        else
            AllocateAndCopy(wave, outSize);
        const auto middle = Clock::now();
        if (distortFirst)
            AllocateAndCopy(wave, outSize);
        else
            Distort(wave, Pitch, Speed);
        const auto end = Clock::now();
        const double first = std::chrono::duration<double>(middle - start).count();
        const double second = std::chrono::duration<double>(end - middle).count();
        const double distortion = distortFirst ? first : second;
        distortSeconds += distortion;
        copySeconds += distortFirst ? second : first;
        State.SetIterationTime(distortion);
        distortFirst = !distortFirst;
    }
    const double iterations = double(State.iterations());
    State.counters["memcpy_ms"] = copySeconds / iterations * 1e3;
    State.counters["x_memcpy"] = distortSeconds / copySeconds;
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(outSize));
}

std::string DistortName(int Pitch, int Speed)
{
    return std::string("DistortWave/") + PitchNames[Pitch] + "/" + SpeedNames[Speed];
}

void Register()
{
    for (int speed = 0; speed < 3; ++speed) {
        for (int pitch = 0; pitch < 3; ++pitch) {
            benchmark::RegisterBenchmark(DistortName(pitch, speed).c_str(), DistortBesideCopy,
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
    Recording();
    Register();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nDistortWave beside allocate + memcpy of the same output size:\n");
    bool met = true;
    for (int speed = 0; speed < 3; ++speed)
        for (int pitch = 0; pitch < 3; ++pitch)
            met = reporter.PrintCounter(DistortName(pitch, speed), "x_memcpy",
                                        "allocate + memcpy", 1.3) && met;
    return met ? 0 : 1;
}
