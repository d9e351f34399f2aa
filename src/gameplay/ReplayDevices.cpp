/*
 * Answers key and gamepad queries from the public `frame`, so each answer holds until the owner
 * puts the next recorded frame there.
 */
#include "gameplay/ReplayDevices.hpp"

ReplayDevices::ReplayDevices(const ReplayHeader& header)
    : bindings(header.bindings)
{
}

bool ReplayDevices::isKeyPressed(sf::Keyboard::Key key) const
{
    for (std::size_t player = 0; player < bindings.size(); ++player) {
        for (std::size_t action = 0; action < bindings[player].size(); ++action) {
            // A key bound twice counts as down if either action's bit is set, so a clear bit lets
            // the search go on. With keys[1] at 0x04, the key in bindings[1][2] is down.
            if (bindings[player][action] == key && (frame.keys[player] >> action) & 1u)
                return true;
        }
    }
    return false;
}

bool ReplayDevices::isConnected(unsigned int controller) const
{
    return controller < ReplayFrame::pads && frame.padInputs[controller].connected;
}

bool ReplayDevices::isButtonPressed(unsigned int controller, unsigned int button) const
{
    return isConnected(controller) && button < 16 && (frame.padInputs[controller].buttons >> button) & 1u;
}

float ReplayDevices::getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const
{
    if (!isConnected(controller))
        return 0.f;
    if (axis == sf::Joystick::X)
        return frame.padInputs[controller].x;
    if (axis == sf::Joystick::Y)
        return frame.padInputs[controller].y;
    return 0.f;
}
