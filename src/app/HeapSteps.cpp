#include "app/HeapSteps.hpp"

#include <malloc.h>

namespace {
// Eight of glibc's steps. Larger ones saved a little more time but cost
// memory for good: each thread's own heap keeps up to one step of freed
// memory at its top, and the loading threads never free again once done.
constexpr int startUpStep = 1024 * 1024;  // bytes
constexpr int usualStep = 128 * 1024;     // bytes, glibc's own
}  // namespace

void HeapSteps::startUp()
{
    mallopt(M_TOP_PAD, startUpStep);
}

void HeapSteps::running()
{
    mallopt(M_TOP_PAD, usualStep);
}
