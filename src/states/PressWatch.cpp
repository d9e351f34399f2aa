#include "states/PressWatch.hpp"

#include "input/InputDevices.hpp"
#include "input/InputManager.hpp"

namespace {
constexpr unsigned int controllerCount = 4;
}

PressWatch::PressWatch(sf::Keyboard::Key key, int button)
    : key(key)
    , button(button)
{
}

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
    const InputDevices& devices = InputManager::instance()->getDevices();
    if (devices.isKeyPressed(key))
        return true;
    if (button == noButton)
        return false;
    for (unsigned int controller = 0; controller < controllerCount; ++controller) {
        if (devices.isConnected(controller) && devices.isButtonPressed(controller, static_cast<unsigned int>(button)))
            return true;
    }
    return false;
}
