#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <string>

namespace sf {
class Font;
}

// What the key caps on the options screen show. Every cap uses one text
// size, so a row of caps reads evenly; keys whose name would force that size
// down show a short form a player still recognises ("Dn", "LCtrl", "Np4").
struct KeyCapText {
    // The text on the cap of `key`: its short form where it has one, the
    // digit alone for the digit row (so "Np4" is the number pad's 4), else
    // the settings file's name of the key.
    static std::string of(sf::Keyboard::Key key);

    // The largest text size at which the widest cap text fits `width`
    // pixels in `font` (the bold font of the caps).
    static unsigned sizeFor(float width, const sf::Font& font);
};
