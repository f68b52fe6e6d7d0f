#pragma once

#include <cstdint>
#include <memory>

#include "WaveFile.h"

/// Pitch of the result: an octave higher, unchanged, or an octave lower.
enum TPitchMode { pmHigher, pmNormal, pmLower };
/// Playing time of the result: twice as long, unchanged, or half as long.
enum TSpeedMode { smSlower, smNormal, smFaster };

/// Number of sample frames in one block of the distortion.
constexpr int BlockFrames = 100;

/// Rebuilds a loaded recording for one pitch and one speed by copying whole frames, block by
/// block, into a new block (taken with new[]) that the caller owns from then on.
///
/// `Wave` must be loaded (DataSize > 0, 1 or 2 channels, 8 or 16 bits); it is only read, so
/// it may be distorted again with other modes. `OutSize` is twice (smSlower), once (smNormal)
/// or half (smFaster, truncated) `DataSize`; bytes of it that no whole block fills hold the
/// format's silence (0x80 for 8-bit samples, 0x00 for 16-bit). Throws, with the outputs
/// unchanged and before anything is allocated, std::length_error for smSlower on 1 GiB or
/// more and std::invalid_argument for a format that cannot have been loaded;
/// std::bad_alloc when the block cannot be had.
void DistortWave(const TWaveData &Wave, TPitchMode Pitch, TSpeedMode Speed,
                 std::unique_ptr<std::uint8_t[]> &OutData, std::int32_t &OutSize);
