// The arena's pictures as shipped: bullets stand out against every floor and
// wall tile, nothing on the map looks like a bullet, and the four players fly
// shapes that tell them apart without their colours.
#include "GeneratedFiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int tile = 32;
// gids 1..8 floor, 9..24 wall blocks, 25..28 floor in a wall's shadow; the rest are decorations.
constexpr int groundTiles = 28;
constexpr int allTiles = 40;

// The average of the pixels of `image` inside the rectangle whose alpha is at least `minAlpha`.
Colour averageColour(const RgbaImage& image, int x0, int y0, int size, int minAlpha)
{
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const Rgba8& p = image.at(x, y);
            if (p.a < minAlpha)
                continue;
            r += p.r;
            g += p.g;
            b += p.b;
            ++count;
        }
    if (count == 0)
        return Colour{0, 0, 0};
    return Colour{r / count / 255.0, g / count / 255.0, b / count / 255.0};
}

// The bullet's bright amber and its orange glow: warm, light, not red.
bool looksLikeBullet(const Rgba8& p)
{
    return p.a >= 128 && p.r >= 200 && p.g >= 130 && p.b <= 160 && p.r - p.b >= 90;
}

class ArenaImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(tiles.width, 8 * tile) << "Maps/arena_tiles.png";
        ASSERT_GE(tiles.height, 5 * tile);
        ASSERT_GT(bullet.width, 0) << "Projectile/projectile.png";
    }
    int tileX(int gid) const { return ((gid - 1) % 8) * tile; }
    int tileY(int gid) const { return ((gid - 1) / 8) * tile; }

    const RgbaImage tiles = loadPng(generatedAssets() + "Maps/arena_tiles.png");
    const RgbaImage bullet = loadPng(generatedAssets() + "Projectile/projectile.png");
};

TEST_F(ArenaImages, BulletCoreHasSevenToOneContrastWithEveryFloorAndWallTile)
{
    // The bullet's main colour: its opaque core, without the fading glow.
    const Colour core = averageColour(bullet, 0, 0, std::min(bullet.width, bullet.height), 250);
    ASSERT_GT(relativeLuminance(core), 0.3) << "the core should be light";
    for (int gid = 1; gid <= groundTiles; ++gid) {
        const Colour ground = averageColour(tiles, tileX(gid), tileY(gid), tile, 0);
        EXPECT_GE(contrastRatio(core, ground), 7.0) << "tile gid " << gid;
    }
}

// The looks of the four pattern families (straight, sweeping, aimed,
// scattered) side by side: each core as readable as the bullet's, and each
// its own shape, so no family is told apart by its colour alone.
TEST_F(ArenaImages, EveryFamilyLookKeepsTheContrastAndHasItsOwnShape)
{
    const RgbaImage looks = loadPng(generatedAssets() + "Projectile/bullet-looks.png");
    const int cell = bullet.width;
    ASSERT_EQ(looks.width, 4 * cell) << "Projectile/bullet-looks.png";
    ASSERT_EQ(looks.height, bullet.height);
    const char* const names[] = {"straight", "sweeping", "aimed", "scattered"};
    std::vector<std::vector<bool>> shapes;
    for (int family = 0; family < 4; ++family) {
        SCOPED_TRACE(names[family]);
        const Colour core = averageColour(looks, family * cell, 0, cell, 250);
        for (int gid = 1; gid <= groundTiles; ++gid) {
            const Colour ground = averageColour(tiles, tileX(gid), tileY(gid), tile, 0);
            EXPECT_GE(contrastRatio(core, ground), 7.0) << "tile gid " << gid;
        }
        std::vector<bool> solid;
        int opaque = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = family * cell; x < (family + 1) * cell; ++x) {
                solid.push_back(looks.at(x, y).a >= 128);
                opaque += looks.at(x, y).a >= 250 ? 1 : 0;
            }
        EXPECT_GE(opaque, 12) << "a core too small to measure";
        shapes.push_back(solid);
    }
    // The straight cell is the bullet image itself.
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            ASSERT_EQ(looks.at(x, y).a, bullet.at(x, y).a) << x << ", " << y;
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            int both = 0, either = 0;
            for (std::size_t i = 0; i < shapes[a].size(); ++i) {
                both += shapes[a][i] && shapes[b][i] ? 1 : 0;
                either += shapes[a][i] || shapes[b][i] ? 1 : 0;
            }
            EXPECT_LT(static_cast<double>(both) / either, 0.7) << names[a] << " and " << names[b];
        }
}

TEST_F(ArenaImages, NoTileHasBulletColouredSpots)
{
    // The bullet itself is full of such pixels, so the test can tell.
    int inBullet = 0;
    for (const Rgba8& p : bullet.pixels)
        inBullet += looksLikeBullet(p) ? 1 : 0;
    ASSERT_GT(inBullet, 50);
    for (int gid = 1; gid <= allTiles; ++gid) {
        int count = 0;
        for (int y = tileY(gid); y < tileY(gid) + tile; ++y)
            for (int x = tileX(gid); x < tileX(gid) + tile; ++x)
                count += looksLikeBullet(tiles.at(x, y)) ? 1 : 0;
        EXPECT_LE(count, 3) << "tile gid " << gid;
    }
}

TEST(PlayerImages, EveryPlayerHasItsOwnSilhouette)
{
    const char* const names[] = {"black", "white", "green", "red"};
    std::vector<std::vector<bool>> shapes;
    for (const char* name : names) {
        const RgbaImage sprite = loadPng(generatedAssets() + "Player/" + name + ".png");
        ASSERT_EQ(sprite.width, 32) << name;
        ASSERT_EQ(sprite.height, 32) << name;
        const RgbaImage portrait = loadPng(generatedAssets() + "Player/" + name + "-portrait.png");
        EXPECT_GT(portrait.width, 0) << name << "-portrait.png";
        std::vector<bool> solid;
        for (const Rgba8& p : sprite.pixels)
            solid.push_back(p.a >= 200);
        shapes.push_back(solid);
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            int both = 0, either = 0;
            for (std::size_t i = 0; i < shapes[a].size(); ++i) {
                both += shapes[a][i] && shapes[b][i] ? 1 : 0;
                either += shapes[a][i] || shapes[b][i] ? 1 : 0;
            }
            // Intersection over union: the same outline in another colour scores 1.
            EXPECT_LT(static_cast<double>(both) / either, 0.7) << names[a] << " and " << names[b];
        }
}

}  // namespace
