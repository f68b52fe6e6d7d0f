#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRatios.h"
#include "Distortion.h"

// DistortWave in each of the nine modes on a 256 MiB 16-bit stereo recording, each beside
// taking a block of the same output size and filling it with memcpy.

namespace {

constexpr std::int32_t RecordingBytes = 256 << 20;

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

void AllocateAndCopy(benchmark::State &State, TSpeedMode Speed)
{
    const TWaveData &wave = Recording();
    const std::size_t outSize = std::size_t(OutSizeOf(Speed));
    for (auto _ : State) {
        auto out = std::make_unique_for_overwrite<std::uint8_t[]>(outSize);
        for (std::size_t done = 0; done < outSize; done += std::size_t(wave.DataSize)) {
            const std::size_t count = std::min(outSize - done, std::size_t(wave.DataSize));
            std::memcpy(out.get() + done, wave.Data.get(), count);
        }
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(outSize));
}

void Distort(benchmark::State &State, TPitchMode Pitch, TSpeedMode Speed)
{
    const TWaveData &wave = Recording();
    std::int32_t outSize = 0;
    for (auto _ : State) {
        std::unique_ptr<std::uint8_t[]> out;
        DistortWave(wave, Pitch, Speed, out, outSize);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * outSize);
}

std::string DistortName(int Pitch, int Speed)
{
    return std::string("DistortWave/") + PitchNames[Pitch] + "/" + SpeedNames[Speed];
}

std::string CopyName(int Speed)
{
    return std::string("AllocateAndCopy/") + SpeedNames[Speed];
}

void Configure(benchmark::internal::Benchmark *Bench)
{
    // Fresh pages dominate here and vary with the machine's load: take the median of three.
    Bench->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

void Register()
{
    // Each baseline runs right before the modes it is compared with.
    for (int speed = 0; speed < 3; ++speed) {
        Configure(benchmark::RegisterBenchmark(CopyName(speed).c_str(), AllocateAndCopy,
                                               TSpeedMode(speed)));
        for (int pitch = 0; pitch < 3; ++pitch)
            Configure(benchmark::RegisterBenchmark(DistortName(pitch, speed).c_str(), Distort,
                                                   TPitchMode(pitch), TSpeedMode(speed)));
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
            met = reporter.PrintRatio(DistortName(pitch, speed), CopyName(speed), 1.3) && met;
    return met ? 0 : 1;
}
