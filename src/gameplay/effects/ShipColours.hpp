#pragma once

#include <SFML/Graphics/Color.hpp>

namespace sf {
class Sprite;
}

// The colours the effects give a ship: `body` is the mean colour of the
// sprite's opaque pixels, `light` a lighter one that shows on the dark floor
// even for a dark ship. White for a sprite without a texture.
struct ShipColours {
    sf::Color body = sf::Color::White;
    sf::Color light = sf::Color::White;

    // Reads the texture back from the graphics card: for start-up, not frames.
    static ShipColours of(const sf::Sprite& sprite);
};
