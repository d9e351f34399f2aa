#pragma once

#include <SFML/Graphics/Color.hpp>

// The colour that marks what belongs to a player (its deflected bullets, its
// turret and the turret's shots), by PlayerID: light versions of the ships'
// colours in the HUD corners' order (black, white, red, green), each at least
// 7:1 against every floor and wall tile; `outline` is the dark edge drawn
// round them so they also read on anything light.
struct OwnerColours {
    static sf::Color of(int playerId);
    static const sf::Color outline;
};
