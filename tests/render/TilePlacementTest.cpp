#include "render/TilePlacement.hpp"

#include "assets/tmx/TmxMap.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Where a point of the tile image ends up on screen.
sf::Vector2f drawnAt(const sf::Sprite& sprite, sf::Vector2f local)
{
    return sprite.getTransform().transformPoint(local);
}

void expectNear(sf::Vector2f actual, sf::Vector2f expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(TilePlacement, UnflippedTileOnlyMoves)
{
    sf::Sprite tile;
    tile.setTextureRect({0, 0, 32, 32});
    TilePlacement{{64.f, 128.f}, {32.f, 32.f}, {}}.place(tile);
    EXPECT_EQ(tile.getPosition(), sf::Vector2f(64.f, 96.f));
    EXPECT_EQ(tile.getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(tile.getScale(), sf::Vector2f(1.f, 1.f));
    EXPECT_EQ(tile.getRotation(), 0.f);
}

TEST(TilePlacement, FlipsMirrorTheTileInsideItsCell)
{
    // The image's top-left and top-right corners, and where Tiled shows them
    // in the cell at (64, 96): diagonal first (swap x and y), then horizontal,
    // then vertical.
    const sf::Vector2f cell(64.f, 96.f);
    const sf::Vector2f tl = cell;
    const sf::Vector2f tr = cell + sf::Vector2f(32.f, 0.f);
    const sf::Vector2f bl = cell + sf::Vector2f(0.f, 32.f);
    const sf::Vector2f br = cell + sf::Vector2f(32.f, 32.f);
    struct Case {
        std::uint32_t flips;
        sf::Vector2f topLeft;
        sf::Vector2f topRight;
    };
    const std::uint32_t h = tmxFlipHorizontal;
    const std::uint32_t v = tmxFlipVertical;
    const std::uint32_t d = tmxFlipDiagonal;
    const Case cases[] = {
        {h, tr, tl}, {v, bl, br}, {h | v, br, bl}, {d, tl, bl}, {d | h, tr, br}, {d | v, bl, tl}, {d | h | v, br, tr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flips);
        sf::Sprite tile;
        tile.setTextureRect({0, 0, 32, 32});
        TilePlacement{cell + sf::Vector2f(0.f, 32.f), {32.f, 32.f}, {}, c.flips}.place(tile);
        expectNear(drawnAt(tile, {0.f, 0.f}), c.topLeft);
        expectNear(drawnAt(tile, {32.f, 0.f}), c.topRight);
        const sf::FloatRect bounds = tile.getGlobalBounds();
        EXPECT_NEAR(bounds.left, cell.x, 1e-3f);
        EXPECT_NEAR(bounds.top, cell.y, 1e-3f);
        EXPECT_NEAR(bounds.width, 32.f, 1e-3f);
        EXPECT_NEAR(bounds.height, 32.f, 1e-3f);
    }
}

TEST(TilePlacement, DiagonalFlipOfAWideTileSitsOnTheCellsBottomLeftCorner)
{
    // Tiled draws tiles from the cell's bottom-left corner: the 16 x 32 box of
    // a turned 32 x 16 tile in the cell (32, 16)-(64, 32) spans y 0 to 32.
    sf::Sprite tile;
    tile.setTextureRect({0, 0, 32, 16});
    TilePlacement{{32.f, 32.f}, {32.f, 16.f}, {}, tmxFlipDiagonal}.place(tile);
    const sf::FloatRect bounds = tile.getGlobalBounds();
    EXPECT_NEAR(bounds.left, 32.f, 1e-3f);
    EXPECT_NEAR(bounds.top, 0.f, 1e-3f);
    EXPECT_NEAR(bounds.width, 16.f, 1e-3f);
    EXPECT_NEAR(bounds.height, 32.f, 1e-3f);
    expectNear(drawnAt(tile, {32.f, 0.f}), {32.f, 32.f});
}

TEST(TilePlacement, TilesOfAnySizeSitOnTheAnchorShiftedByTheTileOffset)
{
    struct Case {
        const char* name;
        sf::IntRect rect;
        sf::Vector2f size;
        sf::Vector2f tileOffset;
        sf::FloatRect bounds;
    };
    // Anchor (64, 128): the bottom-left corner of the cell (64, 96)-(96, 128).
    const Case cases[] = {
        {"tall tile", {0, 0, 32, 64}, {32.f, 64.f}, {}, {64.f, 64.f, 32.f, 64.f}},
        {"small tile", {0, 0, 16, 8}, {16.f, 8.f}, {}, {64.f, 120.f, 16.f, 8.f}},
        {"tile offset", {0, 0, 32, 32}, {32.f, 32.f}, {4.f, -6.f}, {68.f, 90.f, 32.f, 32.f}},
        // A tile object of twice the tile's size: the offset grows with it.
        {"stretched", {0, 0, 32, 32}, {64.f, 32.f}, {4.f, 2.f}, {72.f, 98.f, 64.f, 32.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sf::Sprite tile;
        tile.setTextureRect(c.rect);
        TilePlacement{{64.f, 128.f}, c.size, c.tileOffset}.place(tile);
        const sf::FloatRect bounds = tile.getGlobalBounds();
        EXPECT_NEAR(bounds.left, c.bounds.left, 1e-3f);
        EXPECT_NEAR(bounds.top, c.bounds.top, 1e-3f);
        EXPECT_NEAR(bounds.width, c.bounds.width, 1e-3f);
        EXPECT_NEAR(bounds.height, c.bounds.height, 1e-3f);
    }
}

TEST(TilePlacement, TurnedTileObjectsTurnAboutTheirBottomLeftCorner)
{
    // A 32 x 16 tile object at (100, 200) turned a quarter clockwise: its
    // bottom-left corner stays, its top-left corner swings to the right.
    sf::Sprite tile;
    tile.setTextureRect({0, 0, 32, 16});
    TilePlacement placement{{100.f, 200.f}, {32.f, 16.f}, {}};
    placement.rotation = 90.f;
    placement.place(tile);
    expectNear(drawnAt(tile, {0.f, 16.f}), {100.f, 200.f});
    expectNear(drawnAt(tile, {0.f, 0.f}), {116.f, 200.f});
    expectNear(drawnAt(tile, {32.f, 16.f}), {100.f, 232.f});
}
