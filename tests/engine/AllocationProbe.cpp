#include "AllocationProbe.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> limit{SIZE_MAX};

// Poisoning every block would slow down the few large ones for nothing.
constexpr std::size_t PoisonLimit = 64 << 20;

void *Allocate(std::size_t Size)
{
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (Size > seen && !largest.compare_exchange_weak(seen, Size, std::memory_order_relaxed)) {
    }
    void *block = Size > limit.load(std::memory_order_relaxed) ? nullptr
                                                               : std::malloc(Size == 0 ? 1 : Size);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, allocationprobe::Poison, Size < PoisonLimit ? Size : PoisonLimit);
    return block;
}

} // namespace

namespace allocationprobe {

void Reset()
{
    largest.store(0, std::memory_order_relaxed);
}

std::size_t Largest()
{
    return largest.load(std::memory_order_relaxed);
}

TFailAbove::TFailAbove(std::size_t Limit)
{
    limit.store(Limit, std::memory_order_relaxed);
}

TFailAbove::~TFailAbove()
{
    limit.store(SIZE_MAX, std::memory_order_relaxed);
}

} // namespace allocationprobe

void *operator new(std::size_t Size)
{
    return Allocate(Size);
}

void *operator new[](std::size_t Size)
{
    return Allocate(Size);
}

void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
    try {
        return Allocate(Size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept
{
    try {
        return Allocate(Size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void *Block) noexcept
{
    std::free(Block);
}

void operator delete[](void *Block) noexcept
{
    std::free(Block);
}

void operator delete(void *Block, std::size_t) noexcept
{
    std::free(Block);
}

void operator delete[](void *Block, std::size_t) noexcept
{
    std::free(Block);
}

void operator delete(void *Block, const std::nothrow_t &) noexcept
{
    std::free(Block);
}

void operator delete[](void *Block, const std::nothrow_t &) noexcept
{
    std::free(Block);
}
