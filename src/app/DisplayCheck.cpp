#include "app/DisplayCheck.hpp"

#include "core/Debug.hpp"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void (*saveOnLoss)() = nullptr;
sf::Vector2u screenSize;
// The check's connection, held from the check until the window exists.
::Display* held = nullptr;

// GL drivers give at least this texture size nowadays (llvmpipe's is the
// same); a render window of window size must fit in one.
constexpr unsigned largestTexture = 16384;
// A server that is resetting (its last client just left) turns a new client
// away for a moment; only a display that keeps refusing is taken as refusing.
constexpr int connectAttempts = 5;

std::string displayName()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

extern "C" int lostDisplay(::Display*)
{
    Debug::log<DisplayCheck>("Lost the connection to the X display \"" + displayName()
                                 + "\" (the X server ended or the session closed); saving the settings and quitting",
                             LogLevel::Error);
    if (saveOnLoss)
        saveOnLoss();
    Debug::logFile.flush();
    // Nothing may touch the dead connection again, not even SFML's
    // destructors at exit.
    ::_exit(1);
}

}  // namespace

bool DisplayCheck::check(std::string& error)
{
    const std::string name = displayName();
    if (name.empty()) {
        error = "no X display: DISPLAY is not set; start the game from a desktop session";
        return false;
    }
    ::Display* display = nullptr;
    for (int attempt = 0; attempt < connectAttempts && !display; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        error = "cannot open the X display \"" + name + "\": no X server there, or it refused the connection";
        return false;
    }
    // Asked of the server in the X protocol: glXQueryExtension would load and
    // set up the GL driver for this connection, which SFML then does again
    // for its own.
    int opcode = 0;
    int errorBase = 0;
    int eventBase = 0;
    const bool hasGlx = XQueryExtension(display, "GLX", &opcode, &eventBase, &errorBase);
    const int screen = DefaultScreen(display);
    screenSize = {static_cast<unsigned>(DisplayWidth(display, screen)),
                  static_cast<unsigned>(DisplayHeight(display, screen))};
    if (!hasGlx) {
        XCloseDisplay(display);
        error = "the X display \"" + name + "\" has no OpenGL support (GLX), which the game needs";
        return false;
    }
    held = display;
    return true;
}

void DisplayCheck::release()
{
    if (held)
        XCloseDisplay(held);
    held = nullptr;
}

sf::Vector2u DisplayCheck::largestWindow()
{
    return {std::min(screenSize.x, largestTexture), std::min(screenSize.y, largestTexture)};
}

void DisplayCheck::onLoss(void (*save)())
{
    saveOnLoss = save;
    XSetIOErrorHandler(lostDisplay);
}
