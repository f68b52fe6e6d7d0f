#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "Distortion.h"
#include "WaveBytes.h"
#include "WaveFile.h"

// Peak memory of one load + slow-down + save of a 256 MiB recording: the loaded block and the
// output block, and beyond them only a few MiB (no second copy of the samples anywhere).

namespace {

constexpr std::uint32_t RecordingBytes = 256u << 20;
constexpr double AllowedExtraMiB = 8;

double peakMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// 16-bit stereo, written piece by piece, so that making the file costs no block of its size.
bool writeRecording(const std::filesystem::path &path)
{
    const wavebytes::Bytes header = wavebytes::PcmWaveHeader(2, 44100, 16, RecordingBytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(header.data()), std::streamsize(header.size()));
    std::vector<char> piece(1 << 20);
    for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = char(i * 13);
    for (std::uint32_t done = 0; done < RecordingBytes; done += std::uint32_t(piece.size()))
        out.write(piece.data(), std::streamsize(piece.size()));
    return bool(out);
}

} // namespace

int main()
{
    const auto folder = std::filesystem::temp_directory_path()
                      / ("knautscher-peak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto source = folder / "source.wav";
    const auto target = folder / "slower.wav";
    bool ok = writeRecording(source);
    const double before = peakMiB();

    {
        TWaveData wave;
        ok = ok && LoadWaveFile(source, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                                wave.BitsPerSample);
        if (ok) {
            std::unique_ptr<std::uint8_t[]> out;
            std::int32_t outSize = 0;
            DistortWave(wave, pmNormal, smSlower, out, outSize);
            ok = SaveWaveFile(target, out.get(), outSize, wave.SampleRate, wave.Channels,
                              wave.BitsPerSample);
        }
    }
    const double blocks = 3.0 * RecordingBytes / (1 << 20);  // loaded + twice as long
    const double extra = peakMiB() - before - blocks;
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::printf("load + distort + save failed\n");
        return 1;
    }
    std::printf("\nPeak memory of load + pmNormal/smSlower + save of 256 MiB:\n");
    std::printf("%-44s %5.1f MiB beyond the two blocks (at most %.0f)%s\n", "LoadDistortSave",
                extra, AllowedExtraMiB, extra <= AllowedExtraMiB ? "" : "  MISSED");
    return extra <= AllowedExtraMiB ? 0 : 1;
}
