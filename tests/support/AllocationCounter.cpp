/*
 * Routes every replaced form of global operator new through two helpers, which bump one atomic
 * counter while a flag is up and then take memory from malloc or aligned_alloc. The deletes all
 * end in free, which takes back memory from either. An AllocationCount zeroes the counter and
 * raises the flag; stop() or the destructor lowers it. Flag and counter are shared by the whole
 * program, so a second count started inside a first would reset it.
 */
#include "support/AllocationCounter.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Atomics: calls from every thread of the program are counted.
std::atomic<bool> counting{false};
std::atomic<long> calls{0};

// Reports failure as null: the nothrow forms hand that on, the throwing forms turn it into
// std::bad_alloc through orThrow().
void* allocate(std::size_t size) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        calls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which orThrow() would take for a failure, so a request for
    // nothing gets one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        calls.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment for aligned_alloc: 40 bytes at 32
    // become (40 + 31) / 32 * 32 = 64. Zero stays zero here, so the next line asks for one whole
    // alignment instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* orThrow(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
}  // namespace

AllocationCount::AllocationCount()
{
    // Zeroed before the flag goes up; the other way round, calls already counted could be wiped.
    calls = 0;
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
}

long AllocationCount::stop()
{
    counting = false;
    return calls;
}

// Every form is replaced, all on malloc/free: a library that allocates with
// one form and frees with another must not mix two allocators, which
// AddressSanitizer reports as a mismatch.
void* operator new(std::size_t size)
{
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size)
{
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
