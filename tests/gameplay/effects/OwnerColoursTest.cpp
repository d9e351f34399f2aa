#include "gameplay/effects/OwnerColours.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr unsigned tile = 32;
// gids 1..8 floor, 9..24 wall blocks, 25..28 floor in a wall's shadow, as the
// bullet's contrast test counts them.
constexpr unsigned groundTiles = 28;

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b)
{
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double luminance(sf::Color c)
{
    return luminance(c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean colour of a tile of the shipped tileset.
double tileLuminance(const sf::Image& tiles, unsigned gid)
{
    const unsigned x0 = ((gid - 1) % 8) * tile;
    const unsigned y0 = ((gid - 1) / 8) * tile;
    double r = 0, g = 0, b = 0;
    for (unsigned y = y0; y < y0 + tile; ++y)
        for (unsigned x = x0; x < x0 + tile; ++x) {
            const sf::Color p = tiles.getPixel(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
        }
    const double n = 255.0 * tile * tile;
    return luminance(r / n, g / n, b / n);
}

}  // namespace

// The ring round a deflected bullet reads on every floor and wall tile as
// the bullet's core does: its coloured band at 7:1, and its dark edge far
// from the band itself.
TEST(OwnerColours, EveryPlayersMarkHasSevenToOneContrastWithEveryFloorAndWallTile)
{
    sf::Image tiles;
    ASSERT_TRUE(tiles.loadFromFile(KORVATH_GAME_DIR "/assets/Maps/arena_tiles.png"));
    ASSERT_GE(tiles.getSize().y, 5 * tile);
    for (int player = 0; player < 4; ++player) {
        SCOPED_TRACE("PlayerID " + std::to_string(player));
        const double band = luminance(OwnerColours::of(player));
        for (unsigned gid = 1; gid <= groundTiles; ++gid)
            EXPECT_GE(contrast(band, tileLuminance(tiles, gid)), 7.0) << "tile gid " << gid;
        EXPECT_GE(contrast(band, luminance(OwnerColours::outline)), 10.0);
    }
}

TEST(OwnerColours, EveryPlayerHasItsOwnColour)
{
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(OwnerColours::of(a), OwnerColours::of(b)) << a << " and " << b;
}
