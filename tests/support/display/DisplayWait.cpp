#include "DisplayWait.hpp"

// Kept apart from anything that includes GoogleTest: Xlib's macros clash with it.
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {
Display* held = nullptr;
}

bool holdDisplay()
{
    for (int attempt = 0; attempt < 50 && !held; ++attempt) {
        held = XOpenDisplay(nullptr);
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return held != nullptr;
}

void releaseDisplay()
{
    if (held)
        XCloseDisplay(held);
    held = nullptr;
}
