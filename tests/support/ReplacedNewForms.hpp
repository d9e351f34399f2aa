#pragma once

// For a test file that replaces the global operator new(size_t) and
// operator delete(void*) with malloc/free versions (to count allocations):
// include this once, after those replacements, so the other plain forms
// (nothrow, arrays) go through them too. Otherwise a library that allocates
// with one of the defaults and frees with a replaced one mixes the two
// allocators, which AddressSanitizer reports as a mismatch.
// Defines global functions: include it in one file per test program only.

#include <cstddef>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    ::operator delete(p);
}
void operator delete[](void* p) noexcept
{
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    ::operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    ::operator delete(p);
}
