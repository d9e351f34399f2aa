/*
 * Turns the held state of a key, and optionally of one button on any pad, into single presses by
 * comparing each reading with the one before.
 */
#include "states/PressWatch.hpp"

#include "input/InputDevices.hpp"
#include "input/InputManager.hpp"

namespace {
constexpr unsigned int controllerCount = 4;
}

PressWatch::PressWatch(sf::Keyboard::Key key, int button, const InputDevices* devices)
    : key(key)
    , button(button)
    , devices(devices)
{
}

// Takes whatever is down now as already seen, so a held key must be released before pressed() can
// report it.
void PressWatch::arm()
{
    wasDown = down();
}

bool PressWatch::pressed()
{
    const bool now = down();
    const bool press = now && !wasDown;
    wasDown = now;
    return press;
}

bool PressWatch::down() const
{
    const InputDevices& source = devices ? *devices : InputManager::instance()->getDevices();
    if (source.isKeyPressed(key))
        return true;
    if (button == noButton)
        return false;
    for (unsigned int controller = 0; controller < controllerCount; ++controller) {
        if (source.isConnected(controller) && source.isButtonPressed(controller, static_cast<unsigned int>(button)))
            return true;
    }
    return false;
}
