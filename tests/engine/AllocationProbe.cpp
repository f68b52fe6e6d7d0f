/*
 * Routes the plain, array and nothrow forms of new through Allocate, which keeps the record,
 * applies the limit and poisons the block. The two atomics are shared by all threads; Reset clears
 * the record alone and leaves the limit as it is. Blocks come from malloc, so the delete forms
 * hand them to free.
 */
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

void *Allocate(std::size_t size)
{
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen: with size 100 and seen 40, another thread storing 120
    // meanwhile ends the loop, and 120 stays.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // The request is already recorded here, so a refused one counts in Largest too. malloc(0) may
    // return null, which would look like a failure, so one byte is asked for.
    void *block = size > limit.load(std::memory_order_relaxed) ? nullptr
                                                               : std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    std::memset(block, allocationprobe::Poison, size < PoisonLimit ? size : PoisonLimit);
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

TFailAbove::TFailAbove(std::size_t ceiling)
{
    limit.store(ceiling, std::memory_order_relaxed);
}

TFailAbove::~TFailAbove()
{
    // Lifts the limit altogether, whatever it was before.
    limit.store(SIZE_MAX, std::memory_order_relaxed);
}

} // namespace allocationprobe

void *operator new(std::size_t size)
{
    return Allocate(size);
}

void *operator new[](std::size_t size)
{
    return Allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    // This form reports failure as null; an exception leaving a noexcept function would end the
    // program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}
