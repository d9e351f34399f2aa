#include "scene/MapScene.hpp"

#include <gtest/gtest.h>

TEST(MapScene, TheFieldIsTheMapUnlessItFillsTheScreenWithLessThanATileToSpare)
{
    struct Case {
        sf::Vector2f pixels;
        sf::Vector2f tile;
        sf::Vector2f field;
    };
    const Case cases[] = {
        {{1920.f, 1088.f}, {32.f, 32.f}, {1920.f, 1080.f}},  // the shipped arena: 60 x 34 tiles
        {{1920.f, 1080.f}, {24.f, 24.f}, {1920.f, 1080.f}}, {{1935.f, 1090.f}, {16.f, 16.f}, {1920.f, 1080.f}},
        {{1408.f, 960.f}, {32.f, 32.f}, {1408.f, 960.f}},    // smaller: seen whole
        {{1920.f, 1120.f}, {32.f, 32.f}, {1920.f, 1120.f}},  // a whole row more
        {{1952.f, 1088.f}, {32.f, 32.f}, {1952.f, 1088.f}},  // a whole column more
        {{1920.f, 1056.f}, {32.f, 32.f}, {1920.f, 1056.f}},  // short of the screen
        {{3840.f, 2176.f}, {64.f, 64.f}, {3840.f, 2176.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels.x) + " x " + std::to_string(c.pixels.y));
        EXPECT_EQ(MapScene::fieldSize(c.pixels, c.tile), c.field);
    }
}
