// The engine's own result for a recording, for the end-to-end test to compare against.
// Usage: knautscher-distort IN.wav higher|normal|lower slower|normal|faster OUT.wav
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Distortion.h"
#include "WaveFile.h"

// Loads the recording, runs DistortWave on it once with the chosen pitch and speed, and saves what
// comes out. The exit code is 2 for a wrong number of arguments, 1 when loading or saving fails
// and 0 otherwise.
int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IN.wav PITCH SPEED OUT.wav\n", argv[0]);
        return 2;
    }
    // Any word other than higher or lower, a misspelt one included, selects pmNormal without a
    // message; the speed below works the same way.
    const TPitchMode pitch = !std::strcmp(argv[2], "higher") ? pmHigher
                           : !std::strcmp(argv[2], "lower")  ? pmLower
                                                             : pmNormal;
    const TSpeedMode speed = !std::strcmp(argv[3], "slower") ? smSlower
                           : !std::strcmp(argv[3], "faster") ? smFaster
                                                             : smNormal;
    TWaveData wave;
    if (!LoadWaveFile(argv[1], wave.Data, wave.DataSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample)) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<std::uint8_t[]> out;
    std::int32_t outSize = 0;
    DistortWave(wave, pitch, speed, out, outSize);
    if (!SaveWaveFile(argv[4], out.get(), outSize, wave.SampleRate, wave.Channels,
                      wave.BitsPerSample)) {
        std::fprintf(stderr, "cannot save %s\n", argv[4]);
        return 1;
    }
    return 0;
}
