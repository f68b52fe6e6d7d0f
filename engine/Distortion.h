#pragma once

#include <cstdint>
#include <memory>

#include "WaveFile.h"

enum TPitchMode { pmHigher, pmNormal, pmLower };
enum TSpeedMode { smSlower, smNormal, smFaster };

/// Number of sample frames in one block of the distortion.
constexpr int BlockFrames = 100;

/// Rebuilds a loaded recording for one pitch and one speed by copying whole frames, block by
/// block, into a new block that the caller owns from then on.
///
/// `Wave` must be loaded (DataSize > 0, 1 or 2 channels, 8 or 16 bits); it is only read.
/// `OutSize` is twice (smSlower), once (smNormal) or half (smFaster, truncated) `DataSize`;
/// bytes of it that no whole block fills hold the format's silence. Throws
/// std::length_error before allocating for smSlower on 1 GiB or more, and std::bad_alloc
/// when the block cannot be had; the outputs are then unchanged.
void DistortWave(const TWaveData &Wave, TPitchMode Pitch, TSpeedMode Speed,
                 std::unique_ptr<std::uint8_t[]> &OutData, std::int32_t &OutSize);
