#include "app/DisplayCheck.hpp"

#include "core/Debug.hpp"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/VideoMode.hpp>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

void (*saveOnLoss)() = nullptr;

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
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display \"" + name + "\": no X server there, or it refused the connection";
        return false;
    }
    int errorBase = 0;
    int eventBase = 0;
    const bool hasGlx = glXQueryExtension(display, &errorBase, &eventBase);
    XCloseDisplay(display);
    if (!hasGlx) {
        error = "the X display \"" + name + "\" has no OpenGL support (GLX), which the game needs";
        return false;
    }
    return true;
}

sf::Vector2u DisplayCheck::largestWindow()
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const unsigned texture = sf::Texture::getMaximumSize();
    return {std::min(desktop.width, texture), std::min(desktop.height, texture)};
}

void DisplayCheck::onLoss(void (*save)())
{
    saveOnLoss = save;
    XSetIOErrorHandler(lostDisplay);
}
