#pragma once

#include <SFML/Window/Keyboard.hpp>

class InputDevices;

// Notices a key, or a gamepad button on any connected pad, going down. It
// reads the input manager's devices, so tests script it like the players'
// controls. The players' own bindings are not involved.
class PressWatch {
public:
    static constexpr int noButton = -1;

    // button is an SFML joystick button number, or noButton for the key
    // alone. `devices` (not owned) is read instead of the input manager's,
    // for a screen that must see the real keys while the players' controls
    // read something else (a replay being watched).
    explicit PressWatch(sf::Keyboard::Key key, int button = noButton, const InputDevices* devices = nullptr);

    // Counts whatever is held now as already seen, so a key still down from
    // the previous screen does not count as a new press.
    void arm();
    // True once per press: when the key or button is down now and was not at
    // the previous call (or at arm).
    bool pressed();

private:
    bool down() const;

    sf::Keyboard::Key key;
    int button;
    const InputDevices* devices;
    bool wasDown = true;
};
