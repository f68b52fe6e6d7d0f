#include "WaveFile.h"

bool LoadWaveFile(const std::filesystem::path &, std::unique_ptr<std::uint8_t[]> &,
                  std::int32_t &, std::int32_t &, std::int32_t &, std::int32_t &)
{
    return false;
}

bool SaveWaveFile(const std::filesystem::path &, const std::uint8_t *, std::int32_t,
                  std::int32_t, std::int32_t, std::int32_t)
{
    return false;
}
