/*
 * Detects a key or pad button going down by comparing each poll of the devices with the stored
 * state of the previous one.
 */
#include "states/AnyPressWatch.hpp"

#include "input/InputDevices.hpp"
#include "input/InputManager.hpp"

void AnyPressWatch::arm()
{
    // The result is dropped: whatever is already down must be released and pressed again to count.
    read();
}

bool AnyPressWatch::pressed()
{
    return read();
}

bool AnyPressWatch::read()
{
    const InputDevices& devices = *InputManager::instance()->installedDevices();
    bool fresh = false;
    for (std::size_t key = 0; key < keyCount; ++key) {
        const bool down = devices.isKeyPressed(static_cast<sf::Keyboard::Key>(key));
        fresh = fresh || (down && !keys[key]);
        keys[key] = down;
    }
    for (unsigned pad = 0; pad < sf::Joystick::Count; ++pad) {
        const bool connected = devices.isConnected(pad);
        for (unsigned button = 0; button < sf::Joystick::ButtonCount; ++button) {
            const std::size_t at = pad * sf::Joystick::ButtonCount + button;
            // An unplugged pad reads as all up, so a button held while it reconnects counts as
            // fresh.
            const bool down = connected && devices.isButtonPressed(pad, button);
            fresh = fresh || (down && !buttons[at]);
            buttons[at] = down;
        }
    }
    return fresh;
}
