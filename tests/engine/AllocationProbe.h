#pragma once

#include <cstddef>

// This test binary replaces the global operator new: it records the largest single request
// and fills every new block with a poison byte, so that a byte the engine forgot to set shows
// up the same way on every run. It can also refuse large requests, as an exhausted system would.
namespace allocationprobe {

constexpr unsigned char Poison = 0xA5;

void Reset();
std::size_t Largest();

// While one lives, every request above `ceiling` bytes throws std::bad_alloc.
class TFailAbove {
public:
    explicit TFailAbove(std::size_t ceiling);
    ~TFailAbove();
    TFailAbove(const TFailAbove &) = delete;
    TFailAbove &operator=(const TFailAbove &) = delete;
};

} // namespace allocationprobe
