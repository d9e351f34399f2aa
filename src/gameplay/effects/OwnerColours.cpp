/*
 * Maps a player id to a fixed marking colour; ids outside 0 to 3, negative ones included, share
 * one pale yellow.
 */
#include "gameplay/effects/OwnerColours.hpp"

const sf::Color OwnerColours::outline(8, 10, 16, 230);

sf::Color OwnerColours::of(int playerId)
{
    switch (playerId) {
    case 0:
        return sf::Color(214, 224, 240);  // the black ship's light steel rim
    case 1:
        return sf::Color(255, 255, 255);
    case 2:
        return sf::Color(255, 212, 208);
    case 3:
        return sf::Color(150, 255, 180);
    default:
        return sf::Color(255, 236, 140);
    }
}
