#pragma once

#include <cstdint>
#include <vector>

#include "WaveBytes.h"

// Small files that the loader must accept, with what it must find in them, and files it must
// refuse, each with the reason. The engine tests check them; the fuzz target starts from them.
namespace wavefixtures {

struct TAccepted {
    const char *Name;
    wavebytes::Bytes File;
    std::size_t DataOffset;  // where the samples start in `File`
    std::int32_t DataSize;
    std::int32_t Channels;
    std::int32_t BitsPerSample;
    std::int32_t SampleRate;
};

struct TRefused {
    const char *Reason;
    wavebytes::Bytes File;
};

std::vector<TAccepted> AcceptedFiles();
std::vector<TRefused> RefusedFiles();

} // namespace wavefixtures
