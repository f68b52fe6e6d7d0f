#pragma once

#include <cstddef>

// This test binary replaces the global operator new: it records the largest single request
// and fills every new block with a poison byte, so that a byte the engine forgot to set shows
// up the same way on every run.
namespace allocationprobe {

constexpr unsigned char Poison = 0xA5;

void Reset();
std::size_t Largest();

} // namespace allocationprobe
