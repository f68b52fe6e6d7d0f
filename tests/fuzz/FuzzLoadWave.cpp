/*
 * Fuzz entry point that sends arbitrary bytes through loading, distorting, saving and loading
 * again. The input goes to a scratch file because the loader takes a path. A refused input ends
 * the run after a check that the output arguments kept their values; a loaded one goes through
 * nine combinations of pitch and speed. A broken expectation aborts the process, which is how the
 * fuzzer learns of it.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Distortion.h"
#include "WaveFile.h"

// Loads each input as a file; what loads is distorted in every mode, and the recording and
// one of its distortions are saved and must load back equal. Anything else must leave the
// earlier recording untouched.

namespace {

// The folder must already exist, as nothing here creates it. Fuzzing processes running side by
// side need different folders, because the file names in it are fixed.
std::filesystem::path ScratchFolder()
{
    if (const char *folder = std::getenv("KNAUTSCHER_FUZZ_DIR"))
        return folder;
    return std::filesystem::temp_directory_path();
}

// Unlike assert, this still checks when NDEBUG is defined.
void Require(bool Condition)
{
    if (!Condition)
        std::abort();
}

void RequireLoadsBackEqual(const std::filesystem::path &Path, const std::uint8_t *Data,
                           std::int32_t Size, const TWaveData &Format)
{
    Require(SaveWaveFile(Path, Data, Size, Format.SampleRate, Format.Channels,
                         Format.BitsPerSample));
    TWaveData back;
    const bool loaded = LoadWaveFile(Path, back.Data, back.DataSize, back.SampleRate,
                                     back.Channels, back.BitsPerSample);
    // Saving zero bytes must succeed, but loading such a file must be refused. This happens when a
    // one-byte recording is halved: 1 / 2 = 0.
    Require(loaded == (Size > 0));
    if (!loaded)
        return;
    // The size is compared first, so memcmp cannot read past the end of a shorter buffer.
    Require(back.DataSize == Size && std::memcmp(back.Data.get(), Data, std::size_t(Size)) == 0);
    Require(back.SampleRate == Format.SampleRate && back.Channels == Format.Channels
            && back.BitsPerSample == Format.BitsPerSample);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Bytes, std::size_t Size)
{
    static const std::filesystem::path folder = ScratchFolder();
    static const std::filesystem::path input = folder / "fuzz-input.wav";
    static const std::filesystem::path output = folder / "fuzz-output.wav";
    {
        // The enclosing block closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(Bytes), std::streamsize(Size));
    }

    TWaveData wave;
    // Stands in for an earlier recording. The pointer kept below is only compared, and only after
    // a refusal; a successful load may have freed the buffer.
    wave.Data = std::make_unique<std::uint8_t[]>(1);
    wave.DataSize = 1;
    const std::uint8_t *earlier = wave.Data.get();
    if (!LoadWaveFile(input, wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample)) {
        Require(wave.Data.get() == earlier && wave.DataSize == 1 && wave.SampleRate == 0
                && wave.Channels == 0 && wave.BitsPerSample == 0);
        return 0;
    }
    Require(wave.DataSize > 0 && std::size_t(wave.DataSize) <= Size);
    Require(wave.Channels == 1 || wave.Channels == 2);
    Require(wave.BitsPerSample == 8 || wave.BitsPerSample == 16);
    RequireLoadsBackEqual(output, wave.Data.get(), wave.DataSize, wave);

    // Saves one of the nine results, which spares file writes, and picks it by input size so that
    // a failure repeats. Size 50 gives 5, which is pitch mode 1 with speed mode 2.
    const unsigned saved = unsigned(Size % 9);
    for (unsigned mode = 0; mode < 9; ++mode) {
        std::unique_ptr<std::uint8_t[]> out;
        // No expected size is negative, so a call that leaves this unset fails the check.
        std::int32_t outSize = -1;
        const auto speed = TSpeedMode(mode % 3);
        DistortWave(wave, TPitchMode(mode / 3), speed, out, outSize);
        // For 7 bytes the sizes are 14 slower, 3 faster and 7 otherwise.
        const std::int32_t expected = speed == smSlower   ? 2 * wave.DataSize
                                    : speed == smFaster ? wave.DataSize / 2
                                                        : wave.DataSize;
        Require(outSize == expected);
        if (mode == saved)
            RequireLoadsBackEqual(output, out.get(), outSize, wave);
    }
    return 0;
}
