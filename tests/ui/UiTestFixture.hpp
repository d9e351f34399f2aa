#pragma once

#include "ui/Fonts.hpp"
#include "ui/Gui.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Context.hpp>
#include <SFML/Window/Event.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

// A texture of one colour, without smoothing so edges stay exact.
inline std::shared_ptr<ui::Texture> solidTexture(sf::Color color, unsigned width = 16, unsigned height = 16)
{
    sf::Image image;
    image.create(width, height, color);
    auto texture = std::make_shared<ui::Texture>();
    EXPECT_TRUE(texture->loadFromImage(image, false));
    return texture;
}

// Smallest rectangle holding every pixel that differs from black; empty if none.
inline sf::IntRect inkBounds(const sf::Image& image)
{
    int left = static_cast<int>(image.getSize().x), top = static_cast<int>(image.getSize().y), right = -1, bottom = -1;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color c = image.getPixel(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0)
                continue;
            left = std::min(left, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y));
            right = std::max(right, static_cast<int>(x));
            bottom = std::max(bottom, static_cast<int>(y));
        }
    }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A Gui bound to a 400 x 300 render texture, with helpers that feed it
// synthetic mouse events at target pixels and read back what it drew.
class UiTest : public ::testing::Test {
protected:
    static constexpr unsigned targetWidth = 400;
    static constexpr unsigned targetHeight = 300;

    static std::string fontFolder()
    {
        const std::string built = KORVATH_GAME_DIR "/assets/Fonts";
        if (std::filesystem::exists(built + "/DejaVuSans.ttf")
            && std::filesystem::exists(built + "/DejaVuSans-Bold.ttf"))
            return built;
        return "/usr/share/fonts/truetype/dejavu";
    }

    void SetUp() override
    {
        // One context for the whole run keeps SFML's X display connection open:
        // closing and reopening it for every test occasionally fails under Xvfb.
        static sf::Context keepDisplayOpen;
        ui::Fonts::setFolder(fontFolder());
        ASSERT_TRUE(target.create(targetWidth, targetHeight));
        gui.setTarget(target);
    }

    bool move(int x, int y)
    {
        sf::Event event;
        event.type = sf::Event::MouseMoved;
        event.mouseMove = {x, y};
        return gui.handleEvent(event);
    }

    bool button(sf::Event::EventType type, int x, int y, sf::Mouse::Button which = sf::Mouse::Left)
    {
        sf::Event event;
        event.type = type;
        event.mouseButton = {which, x, y};
        return gui.handleEvent(event);
    }
    bool press(int x, int y, sf::Mouse::Button which = sf::Mouse::Left)
    {
        return button(sf::Event::MouseButtonPressed, x, y, which);
    }
    bool release(int x, int y, sf::Mouse::Button which = sf::Mouse::Left)
    {
        return button(sf::Event::MouseButtonReleased, x, y, which);
    }
    // Move, press and release at one point, as a real click arrives.
    void click(int x, int y)
    {
        move(x, y);
        press(x, y);
        release(x, y);
    }

    bool wheel(float delta, int x, int y, sf::Mouse::Wheel which = sf::Mouse::VerticalWheel)
    {
        sf::Event event;
        event.type = sf::Event::MouseWheelScrolled;
        event.mouseWheelScroll = {which, delta, x, y};
        return gui.handleEvent(event);
    }

    bool mouseLeft()
    {
        sf::Event event;
        event.type = sf::Event::MouseLeft;
        return gui.handleEvent(event);
    }

    // Clears to black, draws the GUI and returns the picture.
    sf::Image render()
    {
        target.clear(sf::Color::Black);
        gui.draw();
        target.display();
        return target.getTexture().copyToImage();
    }

    sf::RenderTexture target;
    ui::Gui gui;
};
