/*
 * Checks the two lookups that lead from a gid to a piece of a tileset image. findTileset picks the
 * tileset a gid belongs to, and tileRect cuts the tile with a given local number out of the image,
 * or refuses with a reason. Both are called directly with made-up values, so no map or image file
 * is needed.
 */
#include "assets/MapLoader.hpp"

#include <SFML/Graphics/Transform.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TmxTileset tileset(int firstGid, const char* name)
{
    TmxTileset result;
    result.firstGid = firstGid;
    result.name = name;
    return result;
}

}  // namespace

TEST(MapLoaderTileset, LastTilesetNotAboveTheGidIsUsed)
{
    const std::vector<TmxTileset> tilesets = {tileset(1, "floor"), tileset(65, "walls"), tileset(129, "props")};
    struct Case {
        std::uint32_t gid;
        const char* name;  // nullptr: no tileset
    };
    // The pairs 64/65 and 128/129 sit on either side of a boundary. The last tileset has no upper
    // end here, so 100000 still belongs to it, while 0 lies below the first one.
    const Case cases[] = {{1, "floor"},   {64, "floor"},     {65, "walls"}, {128, "walls"},
                          {129, "props"}, {100000, "props"}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        const TmxTileset* found = MapLoader::findTileset(tilesets, c.gid);
        if (!c.name) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.name);
        }
    }
}

TEST(MapLoaderTileset, ScanStopsAtTheFirstTilesetAboveTheGid)
{
    // Out of order: the scan stops at 100 and never sees the later 10.
    const std::vector<TmxTileset> tilesets = {tileset(1, "a"), tileset(100, "b"), tileset(10, "c")};
    // Taking the highest first gid not above 50 would give "c", which starts at 10.
    EXPECT_EQ(MapLoader::findTileset(tilesets, 50)->name, "a");
    EXPECT_EQ(MapLoader::findTileset({tileset(5, "late")}, 3), nullptr);
    EXPECT_EQ(MapLoader::findTileset({}, 3), nullptr);
}

TEST(MapLoaderTileRect, TilesAreCutRowByRow)
{
    struct Case {
        sf::Vector2u image;
        int margin;
        int spacing;
        std::uint32_t local;
        sf::IntRect expected;
    };
    // Column and row are the remainder and quotient of the local number by the columns: tile 10 of
    // 8 columns is column 2, row 1, so 64,32. With margin and spacing a step is 33 pixels: tile 9
    // is column 1, row 1, at 2 + 33 = 35 both ways.
    const Case cases[] = {
        {{256, 64}, 0, 0, 10, {64, 32, 32, 32}},  // 8 columns
        {{256, 64}, 0, 0, 0, {0, 0, 32, 32}},
        {{256, 64}, 0, 0, 7, {224, 0, 32, 32}},
        {{256, 64}, 0, 0, 63, {224, 224, 32, 32}},  // beyond the image rows: cut as specified
        {{270, 64}, 0, 0, 8, {0, 32, 32, 32}},      // a partial column is not a column
        {{32, 32}, 0, 0, 5, {0, 160, 32, 32}},
        // 2 px margin, 1 px spacing: (268 - 4 + 1) / 33 = 8 columns
        {{268, 70}, 2, 1, 9, {35, 35, 32, 32}},
        {{268, 70}, 2, 1, 7, {233, 2, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        sf::IntRect rect;
        std::string error;
        ASSERT_TRUE(MapLoader::tileRect(c.image, {32, 32}, c.margin, c.spacing, c.local, rect, error)) << error;
        EXPECT_EQ(rect, c.expected);
    }
}

TEST(MapLoaderTileRect, ImageWithoutAWholeTileIsRefused)
{
    struct Case {
        sf::Vector2u image;
        int margin;
        std::uint32_t local;
        const char* error;
    };
    // The margin counts on both sides: 40 - 2 * 8 leaves 24 pixels, less than a tile. In the last
    // case the image has one column, so the tile's y would be 268435455 * 32, far more than an int
    // can hold.
    const Case cases[] = {
        {{16, 64}, 0, 0, "16 x 64 pixel image is narrower than one tile of 32 pixels"},
        {{64, 16}, 0, 0, "64 x 16 pixel image is lower than one tile of 32 pixels"},
        {{0, 0}, 0, 0, "0 x 0 pixel image is narrower than one tile of 32 pixels"},
        {{40, 40}, 8, 0, "40 x 40 pixel image is narrower than one tile of 32 pixels"},
        {{32, 32}, 0, 0x0FFFFFFF, "tile 268435455 lies far outside the 32 x 32 pixel image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Odd starting values show that a refused call leaves the caller's rectangle untouched.
        sf::IntRect rect(1, 2, 3, 4);
        std::string error;
        EXPECT_FALSE(MapLoader::tileRect(c.image, {32, 32}, c.margin, 0, c.local, rect, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rect, sf::IntRect(1, 2, 3, 4));
    }
}
