#include "Distortion.h"

void DistortWave(const TWaveData &, TPitchMode, TSpeedMode, std::unique_ptr<std::uint8_t[]> &,
                 std::int32_t &)
{
}
