/*
 * Forwards each question directly to SFML's static keyboard and joystick functions, storing
 * nothing, so an answer is the device's state at the moment of the call.
 */
#include "input/InputDevices.hpp"

bool InputDevices::isKeyPressed(sf::Keyboard::Key key) const
{
    return sf::Keyboard::isKeyPressed(key);
}

bool InputDevices::isConnected(unsigned int controller) const
{
    return sf::Joystick::isConnected(controller);
}

bool InputDevices::isButtonPressed(unsigned int controller, unsigned int button) const
{
    return sf::Joystick::isButtonPressed(controller, button);
}

float InputDevices::getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const
{
    return sf::Joystick::getAxisPosition(controller, axis);
}
