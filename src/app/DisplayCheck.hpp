#pragma once

#include <SFML/System/Vector2.hpp>

#include <string>

// What SFML assumes of the X display and never checks: without a display,
// or on one without OpenGL (GLX), it aborts or crashes before the game could
// say why. And when the display goes away while the game runs, Xlib ends the
// process on the spot.
class DisplayCheck {
public:
    // Opens the display named by DISPLAY (trying a few times within a second,
    // as a resetting server turns clients away for a moment) and asks for
    // GLX. False, with `error` naming the display and what is missing, when
    // either fails. On success the connection stays open until release().
    static bool check(std::string& error);

    // Closes the check's connection. Call it once SFML's window exists: an X
    // server that resets when its last client leaves would otherwise be
    // resetting just when SFML opens its own connection, and SFML aborts.
    static void release();

    // The largest window worth making: the screen's size, at most 16384 (the
    // texture size GL drivers give). Only after check() succeeded.
    static sf::Vector2u largestWindow();

    // From now on a lost display connection logs an ERROR, calls `save`,
    // and ends the process with exit code 1 (Xlib allows no return).
    static void onLoss(void (*save)());
};
