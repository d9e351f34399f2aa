#pragma once

#include <SFML/System/Vector2.hpp>

#include <cstdint>

namespace sf {
class Sprite;
}

// Where and how Tiled draws one tile image: its bottom-left corner on
// `anchor`, stretched to `size`, shifted by the tileset's tile offset (scaled
// with the tile), flipped as the gid's flags say (diagonal first, then
// horizontal, then vertical; the flipped tile covers the same box, a swapped
// non-square one sits on the same bottom-left corner) and turned about the
// anchor. Tile layer cells are anchored at their cell's bottom-left corner,
// tile objects at their x and y.
struct TilePlacement {
    sf::Vector2f anchor;
    sf::Vector2f size;        // pixels drawn, before turning
    sf::Vector2f tileOffset;  // pixels of the tile image
    std::uint32_t flips = 0;  // the gid's flag bits; only the three flip bits count
    float rotation = 0.f;     // degrees clockwise about anchor

    // Sets the transform of a sprite whose texture rectangle is already cut.
    // A tile drawn at its own size, neither flipped nor turned, gets only a
    // position (its top-left corner); any other gets its centre as origin.
    void place(sf::Sprite& tile) const;
};
