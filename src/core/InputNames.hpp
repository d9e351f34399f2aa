#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

// Gamepad buttons; each value is the SFML joystick button number.
enum class Button : std::int32_t {
    A = 0,
    B = 1,
    X = 2,
    Y = 3,
    LeftButton = 4,
    RightButton = 5,
    Back = 6,
    Start = 7,
    LeftStick = 8,
    RightStick = 9,
};

// The two analogue sticks: left on axes X/Y, right on U/V.
enum class Joystick : std::int32_t { LeftStick = 0, RightStick = 1 };

// Name tables, built before main and read-only afterwards. Lookups of absent
// entries with at() throw std::out_of_range.
extern const std::unordered_map<std::string, sf::Keyboard::Key> keysByName;
extern const std::unordered_map<sf::Keyboard::Key, std::string> keyNames;
extern const std::unordered_map<Button, std::string> buttonNames;
extern const std::unordered_map<Joystick, std::string> stickNames;

// The table name of a key; throws std::out_of_range outside A..Pause.
const std::string& keyName(sf::Keyboard::Key key);
