// Linked into every test program (see tests/CMakeLists.txt): after the last
// case, releases what the registries hold and, in a LeakSanitizer build,
// checks for leaks right then. At process exit the GL driver has already
// been unloaded, and LeakSanitizer could neither name nor suppress the
// driver's own allocations; checked here, their stacks are still readable.

#include "support/Registries.hpp"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define KORVATH_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVATH_LEAK_CHECK 1
#endif
#endif

#ifdef KORVATH_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// Referenced by the link options so the linker keeps this file.
extern "C" {
int korvathProcessTeardownAnchor = 0;
}

namespace {

class ProcessTeardown : public ::testing::Environment {
public:
    void TearDown() override
    {
        resetRegistries();
#ifdef KORVATH_LEAK_CHECK
        __lsan_do_leak_check();
#endif
    }
};

[[maybe_unused]] const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(
    new ProcessTeardown);

}  // namespace
