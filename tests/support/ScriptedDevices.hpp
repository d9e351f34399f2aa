#pragma once

#include "core/InputNames.hpp"
#include "input/InputDevices.hpp"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>

// Keyboard and gamepad state set by a test instead of read from the hardware.
// Like SFML, a disconnected pad reads as all buttons up and every axis at 0,
// whatever was scripted for it. Queries never allocate, so benchmarks can use
// it too.
class ScriptedDevices : public InputDevices {
public:
    bool isKeyPressed(sf::Keyboard::Key key) const override;
    bool isConnected(unsigned int controller) const override;
    bool isButtonPressed(unsigned int controller, unsigned int button) const override;
    float getAxisPosition(unsigned int controller, sf::Joystick::Axis axis) const override;

    void press(sf::Keyboard::Key key);
    void release(sf::Keyboard::Key key);
    void releaseAllKeys();

    void connect(unsigned int controller);
    void disconnect(unsigned int controller);
    void pressButton(unsigned int controller, Button button);
    void releaseButton(unsigned int controller, Button button);
    // Axis units -100..100; the left stick is X/Y, the right one U/V.
    void setAxis(unsigned int controller, sf::Joystick::Axis axis, float position);
    void setStick(unsigned int controller, Joystick stick, float x, float y);

private:
    static bool validKey(sf::Keyboard::Key key);

    std::array<bool, sf::Keyboard::KeyCount> keys{};
    std::array<bool, sf::Joystick::Count> connected{};
    std::array<std::array<bool, sf::Joystick::ButtonCount>, sf::Joystick::Count> buttons{};
    std::array<std::array<float, sf::Joystick::AxisCount>, sf::Joystick::Count> axes{};
};

// Installs a scripted device source in the input manager while alive and puts
// the real devices back afterwards.
class ScopedDevices {
public:
    explicit ScopedDevices(ScriptedDevices& devices);
    ~ScopedDevices();
    ScopedDevices(const ScopedDevices&) = delete;
    ScopedDevices& operator=(const ScopedDevices&) = delete;
};

// Empties every registration of the input manager, its free controllers and its pad change count included.
void resetInput();
