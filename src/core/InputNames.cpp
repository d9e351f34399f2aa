/*
 * Builds the lookup tables between keyboard keys, gamepad buttons, sticks and their text names.
 * Both keyboard tables come from the one list in keyList(), so a name found for a key always leads
 * back to that key. The list is made afresh for each table and depends on no other global, so the
 * order of the two definitions does not matter.
 */
#include "core/InputNames.hpp"

#include <utility>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

// Every key from A to Pause under its enumerator's own name, in value order.
std::vector<std::pair<std::string, Key>> keyList()
{
    std::vector<std::pair<std::string, Key>> list;
    list.reserve(Key::KeyCount);
    // Position decides the key: "A" is entry 0, and "Num0", after 26 letters, gets value 26. A
    // name moved or swapped here shifts the mapping without any compile error.
    const char* const names[] = {
        "A",       "B",        "C",        "D",         "E",       "F",         "G",        "H",       "I",
        "J",       "K",        "L",        "M",         "N",       "O",         "P",        "Q",       "R",
        "S",       "T",        "U",        "V",         "W",       "X",         "Y",        "Z",       "Num0",
        "Num1",    "Num2",     "Num3",     "Num4",      "Num5",    "Num6",      "Num7",     "Num8",    "Num9",
        "Escape",  "LControl", "LShift",   "LAlt",      "LSystem", "RControl",  "RShift",   "RAlt",    "RSystem",
        "Menu",    "LBracket", "RBracket", "Semicolon", "Comma",   "Period",    "Quote",    "Slash",   "Backslash",
        "Tilde",   "Equal",    "Hyphen",   "Space",     "Enter",   "Backspace", "Tab",      "PageUp",  "PageDown",
        "End",     "Home",     "Insert",   "Delete",    "Add",     "Subtract",  "Multiply", "Divide",  "Left",
        "Right",   "Up",       "Down",     "Numpad0",   "Numpad1", "Numpad2",   "Numpad3",  "Numpad4", "Numpad5",
        "Numpad6", "Numpad7",  "Numpad8",  "Numpad9",   "F1",      "F2",        "F3",       "F4",      "F5",
        "F6",      "F7",       "F8",       "F9",        "F10",     "F11",       "F12",      "F13",     "F14",
        "F15",     "Pause",
    };
    // Catches a missing or extra name when SFML's key count changes, but not a wrong order.
    static_assert(sizeof(names) / sizeof(names[0]) == Key::KeyCount, "one name per SFML key");
    int value = 0;
    for (const char* name : names)
        list.emplace_back(name, static_cast<Key>(value++));
    return list;
}

std::unordered_map<std::string, Key> buildKeysByName()
{
    std::unordered_map<std::string, Key> table;
    for (auto& [name, key] : keyList())
        table.emplace(name, key);
    return table;
}

std::unordered_map<Key, std::string> buildKeyNames()
{
    std::unordered_map<Key, std::string> table;
    for (auto& [name, key] : keyList())
        table.emplace(key, name);
    return table;
}

}  // namespace

// Initialised at run time, so the initialisers of globals in other source files must not rely on
// these tables being filled.
const std::unordered_map<std::string, sf::Keyboard::Key> keysByName = buildKeysByName();
const std::unordered_map<sf::Keyboard::Key, std::string> keyNames = buildKeyNames();

const std::unordered_map<Button, std::string> buttonNames = {
    {Button::A, "A"},
    {Button::B, "B"},
    {Button::X, "X"},
    {Button::Y, "Y"},
    {Button::LeftButton, "LeftButton"},
    {Button::RightButton, "RightButton"},
    {Button::Back, "Back"},
    {Button::Start, "Start"},
    {Button::LeftStick, "LeftStick"},
    {Button::RightStick, "RightStick"},
};

// The stick names also occur in buttonNames, so a name alone does not tell a stick from its press
// button.
const std::unordered_map<Joystick, std::string> stickNames = {
    {Joystick::LeftStick, "LeftStick"},
    {Joystick::RightStick, "RightStick"},
};

const std::string& keyName(sf::Keyboard::Key key)
{
    // The reference stays good until the program's static objects are destroyed.
    // sf::Keyboard::Unknown is -1, has no entry and so throws.
    return keyNames.at(key);
}
