#pragma once

#include <cstdint>
#include <string>

#include "Distortion.h"

/// The nine pitch and speed modes as the benchmarks name and size them.
inline const char *const PitchNames[] = {"pmHigher", "pmNormal", "pmLower"};
inline const char *const SpeedNames[] = {"smSlower", "smNormal", "smFaster"};

/// "<what>/pmHigher/smSlower" and the like.
inline std::string modeName(const char *what, int pitch, int speed)
{
    return std::string(what) + "/" + PitchNames[pitch] + "/" + SpeedNames[speed];
}

/// The transform's output size for a recording of inBytes: twice, half or the same.
inline std::int32_t outSizeOf(int speed, std::int32_t inBytes)
{
    return speed == smSlower ? 2 * inBytes : speed == smFaster ? inBytes / 2 : inBytes;
}
