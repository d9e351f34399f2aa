#include "display/Letterbox.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const sf::Vector2f arena(1920.f, 1080.f);

struct Case {
    sf::Vector2u window;
    sf::Vector2f scene;
    sf::IntRect covered;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.window.x << "x" << c.window.y << " showing " << c.scene.x << "x" << c.scene.y;
}

}  // namespace

TEST(Letterbox, ScalesUniformlyAndCentresBetweenBars)
{
    const Case cases[] = {
        {{1920, 1080}, arena, {0, 0, 1920, 1080}},
        {{1280, 720}, arena, {0, 0, 1280, 720}},
        {{2560, 1440}, arena, {0, 0, 2560, 1440}},
        // Wider than 16:9: bars left and right.
        {{3440, 1440}, arena, {440, 0, 2560, 1440}},
        {{1366, 768}, arena, {0, 0, 1365, 768}},
        // Taller: bars above and below.
        {{1920, 1920}, arena, {0, 420, 1920, 1080}},
        {{800, 600}, arena, {0, 75, 800, 450}},
        {{1920, 1200}, arena, {0, 60, 1920, 1080}},
        // An odd leftover puts the extra pixel in the second bar.
        {{1921, 1080}, arena, {0, 0, 1920, 1080}},
        {{3, 1}, arena, {0, 0, 2, 1}},
        // Another scene size is fitted the same way.
        {{1920, 1080}, {1000.f, 1000.f}, {420, 0, 1080, 1080}},
        {{1280, 720}, {3840.f, 1080.f}, {0, 180, 1280, 360}},
        // A sliver of a map (1 x 10 000 tiles) keeps at least one pixel: still letterboxed, never stretched.
        {{1920, 1080}, {32.f, 320000.f}, {959, 0, 1, 1080}},
        {{1920, 1080}, {320000.f, 32.f}, {0, 539, 1920, 1}},
        // Nothing to fit into, or nothing to show.
        {{0, 0}, arena, {0, 0, 0, 0}},
        {{1280, 0}, arena, {0, 0, 0, 0}},
        {{1280, 720}, {0.f, 1080.f}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterboxPixels(c.window, c.scene), c.covered) << c;
}

TEST(Letterbox, ViewShowsTheWholeSceneInThoseWindowPixels)
{
    const sf::View view = letterboxView({3440, 1440}, arena);
    EXPECT_EQ(view.getCenter(), sf::Vector2f(960.f, 540.f));
    EXPECT_EQ(view.getSize(), arena);
    const sf::FloatRect viewport = view.getViewport();
    // As SFML turns the viewport back into pixels.
    EXPECT_EQ(static_cast<int>(0.5f + 3440.f * viewport.left), 440);
    EXPECT_EQ(static_cast<int>(0.5f + 3440.f * viewport.width), 2560);
    EXPECT_EQ(static_cast<int>(0.5f + 1440.f * viewport.top), 0);
    EXPECT_EQ(static_cast<int>(0.5f + 1440.f * viewport.height), 1440);

    // An empty window keeps the whole viewport instead of dividing by zero.
    EXPECT_EQ(letterboxView({0, 0}, arena).getViewport(), sf::FloatRect(0.f, 0.f, 1.f, 1.f));
}
