#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <string>

namespace sf {
class Font;
}

// What a key cap on the options screen shows for a key: its name at the
// largest size that fits the cap, or a short form ("Num4" for Numpad4,
// "RCtrl" for RControl) where the name is too wide even at a small size.
struct KeyCapText {
    std::string text;
    unsigned size = 0;

    // Names follow the settings file's key names, except the digit row,
    // which shows bare digits so "Num4" means the number pad's 4 alone.
    // `width` is the room for the text in pixels; the font is bold.
    static KeyCapText fit(sf::Keyboard::Key key, float width, const sf::Font& font);

    static std::string fullName(sf::Keyboard::Key key);
    // The short form; the full name for keys that have none.
    static std::string shortName(sf::Keyboard::Key key);
};
