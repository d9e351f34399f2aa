#pragma once

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

// The real-time device state the input manager polls. The default reads
// SFML; tests install a scripted one.
class InputDevices {
public:
    virtual ~InputDevices() = default;
    virtual bool isKeyPressed(sf::Keyboard::Key key) const;
    virtual bool isConnected(unsigned int controller) const;
    virtual bool isButtonPressed(unsigned int controller, unsigned int button) const;
    // SFML axis units, -100..100.
    virtual float getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const;
};
