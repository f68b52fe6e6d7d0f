// The engine's own result for a recording, for the end-to-end test to compare against.
// Usage: knautscher-distort IN.wav higher|normal|lower slower|normal|faster OUT.wav
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Distortion.h"
#include "WaveFile.h"

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IN.wav PITCH SPEED OUT.wav\n", argv[0]);
        return 2;
    }
    const TPitchMode Pitch = !std::strcmp(argv[2], "higher") ? pmHigher
                           : !std::strcmp(argv[2], "lower")  ? pmLower
                                                             : pmNormal;
    const TSpeedMode Speed = !std::strcmp(argv[3], "slower") ? smSlower
                           : !std::strcmp(argv[3], "faster") ? smFaster
                                                             : smNormal;
    TWaveData Wave;
    if (!LoadWaveFile(argv[1], Wave.Data, Wave.DataSize, Wave.SampleRate, Wave.Channels,
                      Wave.BitsPerSample)) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<std::uint8_t[]> Out;
    std::int32_t OutSize = 0;
    DistortWave(Wave, Pitch, Speed, Out, OutSize);
    if (!SaveWaveFile(argv[4], Out.get(), OutSize, Wave.SampleRate, Wave.Channels,
                      Wave.BitsPerSample)) {
        std::fprintf(stderr, "cannot save %s\n", argv[4]);
        return 1;
    }
    return 0;
}
