#include "display/WindowWarmUp.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

namespace {

// What the window's back buffer holds now.
sf::Image backBuffer(sf::RenderWindow& window)
{
    sf::Texture copy;
    EXPECT_TRUE(copy.create(window.getSize().x, window.getSize().y));
    copy.update(window);
    return copy.copyToImage();
}

}  // namespace

// Start-up loads its pictures while the warm-up draws: a texture made on the
// loading thread meanwhile must draw in the window afterwards, the window
// must draw on that thread again, and nothing the warm-up drew may remain.
TEST(WindowWarmUp, LeavesNothingDrawnAndHandsTheWindowBack)
{
    sf::RenderWindow window(sf::VideoMode(320, 200), "warm-up");
    ASSERT_TRUE(window.isOpen());
    window.clear(sf::Color::Red);

    WindowWarmUp warmUp;
    warmUp.start(window);
    sf::Image green;
    green.create(16, 8, sf::Color::Green);
    sf::Texture loadedMeanwhile;
    ASSERT_TRUE(loadedMeanwhile.loadFromImage(green));
    warmUp.finish();

    const sf::Image left = backBuffer(window);
    for (const sf::Vector2u at : {sf::Vector2u(0, 0), sf::Vector2u(160, 100), sf::Vector2u(319, 199)})
        EXPECT_EQ(left.getPixel(at.x, at.y), sf::Color::Black) << at.x << ", " << at.y;

    sf::Sprite sprite(loadedMeanwhile);
    sprite.setPosition(100.f, 50.f);
    window.draw(sprite);
    sf::RectangleShape box({10.f, 10.f});
    box.setFillColor(sf::Color::Blue);
    box.setPosition(200.f, 150.f);
    window.draw(box);
    const sf::Image drawn = backBuffer(window);
    EXPECT_EQ(drawn.getPixel(104, 53), sf::Color::Green);
    EXPECT_EQ(drawn.getPixel(205, 155), sf::Color::Blue);
    EXPECT_EQ(drawn.getPixel(10, 10), sf::Color::Black);
}

TEST(WindowWarmUp, FinishWithoutStartLeavesTheWindowAlone)
{
    sf::RenderWindow window(sf::VideoMode(64, 64), "warm-up");
    window.clear(sf::Color::Red);
    WindowWarmUp warmUp;
    warmUp.finish();
    EXPECT_EQ(backBuffer(window).getPixel(32, 32), sf::Color::Red);
}
