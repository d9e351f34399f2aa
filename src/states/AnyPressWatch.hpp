#pragma once

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <bitset>

// Notices any key, or any button of any connected gamepad, going down. It
// reads the input manager's devices, so tests script it like the players'
// controls.
class AnyPressWatch {
public:
    // Counts whatever is held now as already seen, so a key still down from
    // the previous screen does not count as a new press.
    void arm();
    // True when a key or button is down now that was not at the previous
    // call (or at arm).
    bool pressed();

private:
    static constexpr std::size_t keyCount = sf::Keyboard::KeyCount;
    static constexpr std::size_t buttonCount = sf::Joystick::Count * sf::Joystick::ButtonCount;

    // Reads what is down now into `keys` and `buttons`; true if anything
    // is down that was not in the previous reading.
    bool read();

    std::bitset<keyCount> keys;
    std::bitset<buttonCount> buttons;
};
