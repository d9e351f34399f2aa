/*
 * Keeps the state of a pretend keyboard and pads in arrays, which a test writes and the query
 * methods read. Numbers out of range are ignored when written and read as not pressed, not
 * connected or 0. ScopedDevices hands such a set to the input manager for as long as it lives, and
 * resetInput brings that manager back to a fresh start.
 */
#include "support/ScriptedDevices.hpp"

#include "input/InputManager.hpp"

// Guards the array index on both sides: sf::Keyboard::Unknown is -1 and would otherwise become a
// huge index after the cast.
bool ScriptedDevices::validKey(sf::Keyboard::Key key)
{
    return key >= 0 && key < sf::Keyboard::KeyCount;
}

bool ScriptedDevices::isKeyPressed(sf::Keyboard::Key key) const
{
    return validKey(key) && keys[static_cast<std::size_t>(key)];
}

bool ScriptedDevices::isConnected(unsigned int controller) const
{
    return controller < sf::Joystick::Count && connected[controller];
}

bool ScriptedDevices::isButtonPressed(unsigned int controller, unsigned int button) const
{
    // A disconnected pad reads as having no button down, but its stored buttons stay: press,
    // disconnect and connect again, and the button is down once more. The axes behave the same
    // way.
    return isConnected(controller) && button < sf::Joystick::ButtonCount && buttons[controller][button];
}

float ScriptedDevices::getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const
{
    if (!isConnected(controller) || static_cast<int>(axis) < 0
        || static_cast<int>(axis) >= static_cast<int>(sf::Joystick::AxisCount))
        return 0.f;
    return axes[controller][static_cast<std::size_t>(axis)];
}

void ScriptedDevices::press(sf::Keyboard::Key key)
{
    if (validKey(key))
        keys[static_cast<std::size_t>(key)] = true;
}

void ScriptedDevices::release(sf::Keyboard::Key key)
{
    if (validKey(key))
        keys[static_cast<std::size_t>(key)] = false;
}

void ScriptedDevices::releaseAllKeys()
{
    keys.fill(false);
}

void ScriptedDevices::connect(unsigned int controller)
{
    if (controller < sf::Joystick::Count)
        connected[controller] = true;
}

void ScriptedDevices::disconnect(unsigned int controller)
{
    if (controller < sf::Joystick::Count)
        connected[controller] = false;
}

void ScriptedDevices::pressButton(unsigned int controller, Button button)
{
    const auto index = static_cast<unsigned int>(button);
    if (controller < sf::Joystick::Count && index < sf::Joystick::ButtonCount)
        buttons[controller][index] = true;
}

void ScriptedDevices::releaseButton(unsigned int controller, Button button)
{
    const auto index = static_cast<unsigned int>(button);
    if (controller < sf::Joystick::Count && index < sf::Joystick::ButtonCount)
        buttons[controller][index] = false;
}

void ScriptedDevices::setAxis(unsigned int controller, sf::Joystick::Axis axis, float position)
{
    if (controller < sf::Joystick::Count && static_cast<int>(axis) >= 0
        && static_cast<int>(axis) < static_cast<int>(sf::Joystick::AxisCount))
        axes[controller][static_cast<std::size_t>(axis)] = position;
}

void ScriptedDevices::setStick(unsigned int controller, Joystick stick, float x, float y)
{
    // The right stick is the U and V axes, and any value other than LeftStick is taken as the
    // right one.
    const bool left = stick == Joystick::LeftStick;
    setAxis(controller, left ? sf::Joystick::X : sf::Joystick::U, x);
    setAxis(controller, left ? sf::Joystick::Y : sf::Joystick::V, y);
}

ScopedDevices::ScopedDevices(ScriptedDevices& devices)
{
    // Only the address is passed on, so the devices must outlive this object.
    InputManager::instance()->setDevices(&devices);
}

ScopedDevices::~ScopedDevices()
{
    // Sets no devices rather than the earlier ones, so these scopes must not be nested: the end of
    // an inner one would also take away the outer one's devices.
    InputManager::instance()->setDevices(nullptr);
}

void resetInput()
{
    InputManager* input = InputManager::instance();
    input->reset();
    input->freeControllers.clear();
    // The game's reset keeps counting pad changes across matches; a test starts from a fresh manager.
    input->controllerChanges = 0;
}
