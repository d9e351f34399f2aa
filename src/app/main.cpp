#include "app/Game.hpp"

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

int main()
{
    // Value-initialised: every manager pointer starts null.
    Game game{};
    const int code = game.run();
#ifdef KORVATH_LEAK_CHECK
    // Sanitizer build: look for leaks now, while the GL driver is still
    // loaded; at exit it is gone and its own allocations could be neither
    // named nor suppressed. What the managers still hold is not a leak.
    __lsan_do_leak_check();
#endif
    return code;
}
