#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "Distortion.h"
#include "TestFolder.h"
#include "WaveFile.h"

// Every file of the shared corpus (real files from other projects' test suites) is either
// accepted, distorted in every mode and saved so that it loads back equal, or refused with
// the earlier recording untouched; and no load takes more memory than the file holds.
namespace {

using wavebytes::Bytes;

const std::filesystem::path CorpusFolder =
    std::filesystem::path(KNAUTSCHER_CORPUS_DIR).lexically_normal();

// Continuous integration checks out the corpus beside the project, always: there a missing
// corpus is a fault of the set-up, not a reason to pass.
bool RunsInContinuousIntegration()
{
    const char *ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

// 8- or 16-bit PCM with one or two channels in a well-formed form; everything else in the
// corpus is another format, another container, or broken.
const std::set<std::string> Accepted = {
    "cpython/pluck-pcm16.wav",
    "cpython/pluck-pcm8.wav",
    "hound/pcmwaveformat-16bit-44100Hz-mono-extra.wav",
    "hound/pcmwaveformat-16bit-44100Hz-mono.wav",
    "hound/pcmwaveformat-8bit-44100Hz-mono.wav",
    "hound/waveformatex-16bit-44100Hz-mono-extra.wav",
    "hound/waveformatex-16bit-44100Hz-mono.wav",
    "hound/waveformatex-16bit-44100Hz-stereo.wav",
    "hound/waveformatex-8bit-11025Hz-mono.wav",  // form size too large; its chunks are whole
    "scipy/test-8000Hz-le-2ch-1byteu.wav",
};

using CorpusTest = TestFolder;

void ExpectLoadsBackEqual(const std::filesystem::path &path, const std::uint8_t *data,
                          std::int32_t size, const TWaveData &format)
{
    ASSERT_TRUE(SaveWaveFile(path, data, size, format.SampleRate, format.Channels,
                             format.BitsPerSample));
    TWaveData back;
    const bool loaded = LoadWaveFile(path, back.Data, back.DataSize, back.SampleRate,
                                     back.Channels, back.BitsPerSample);
    ASSERT_EQ(loaded, size > 0);  // an empty data chunk is written, but never loaded
    if (!loaded)
        return;
    EXPECT_EQ(Bytes(back.Data.get(), back.Data.get() + back.DataSize), Bytes(data, data + size));
    EXPECT_EQ(back.SampleRate, format.SampleRate);
    EXPECT_EQ(back.Channels, format.Channels);
    EXPECT_EQ(back.BitsPerSample, format.BitsPerSample);
}

TEST_F(CorpusTest, EveryFileIsAcceptedAndRoundTripsOrRefusedCleanly)
{
    if (!std::filesystem::is_directory(CorpusFolder)) {
        if (RunsInContinuousIntegration())
            FAIL() << "no corpus at " << CorpusFolder << " (CI is set, so it must be there)";
        GTEST_SKIP() << "no corpus at " << CorpusFolder;
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(CorpusFolder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().lexically_relative(CorpusFolder).generic_string();
        SCOPED_TRACE(name);
        TWaveData wave;
        wave.Data = std::make_unique<std::uint8_t[]>(2);
        wave.DataSize = 2;
        wave.SampleRate = 4711;
        wave.Channels = 1;
        wave.BitsPerSample = 8;
        const std::uint8_t *earlier = wave.Data.get();

        allocationprobe::Reset();
        const bool loaded = LoadWaveFile(entry.path(), wave.Data, wave.DataSize, wave.SampleRate,
                                         wave.Channels, wave.BitsPerSample);
        EXPECT_LE(allocationprobe::Largest(), entry.file_size());
        EXPECT_EQ(loaded, Accepted.count(name) == 1);
        if (!loaded) {
            EXPECT_EQ(wave.Data.get(), earlier);
            EXPECT_EQ(wave.DataSize, 2);
            EXPECT_EQ(wave.SampleRate, 4711);
            EXPECT_EQ(wave.Channels, 1);
            EXPECT_EQ(wave.BitsPerSample, 8);
            continue;
        }
        ExpectLoadsBackEqual(Folder() / "loaded.wav", wave.Data.get(), wave.DataSize, wave);
        for (TPitchMode pitch : {pmHigher, pmNormal, pmLower}) {
            for (TSpeedMode speed : {smSlower, smNormal, smFaster}) {
                SCOPED_TRACE(testing::Message() << "pitch " << pitch << " speed " << speed);
                std::unique_ptr<std::uint8_t[]> out;
                std::int32_t outSize = 0;
                DistortWave(wave, pitch, speed, out, outSize);
                ExpectLoadsBackEqual(Folder() / "distorted.wav", out.get(), outSize, wave);
            }
        }
    }
}

} // namespace
