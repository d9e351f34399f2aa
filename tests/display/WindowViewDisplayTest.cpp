/*
 * Opens real windows of several sizes and checks that the letterboxed scene is drawn, and takes
 * clicks, in the same pixels. Expected positions come from rectangles worked out by hand, so an
 * error in the view code cannot cancel itself out in the test. A test opens the window first, then
 * enters the menu, then sends events straight to the gui or reads back a drawn frame. The outcome
 * of a click shows in the current state or in QuitRequest, which is shared between clicks and has
 * to be cleared before it can prove another one.
 */
#include "core/QuitRequest.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "display/Letterbox.hpp"
#include "render/RenderManager.hpp"
#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/Gui.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// Main menu buttons in the scene: x 863, 194 x 96, Options at y 600, Quit at 900.
const sf::Vector2f optionsCentre(863.f + 97.f, 600.f + 48.f);
const sf::Vector2f quitCentre(863.f + 97.f, 900.f + 48.f);

struct WindowCase {
    unsigned width;
    unsigned height;
    sf::IntRect covered;  // the window pixels the scene is drawn in, worked out by hand
};

// For 1366 x 768 the full height would give a width of 768 * 16 / 9 = 1365.3, cut to 1365, and the
// spare pixel column stays on the right.
const WindowCase windowCases[] = {
    {1280, 720, {0, 0, 1280, 720}},     {1366, 768, {0, 0, 1365, 768}}, {2560, 1440, {0, 0, 2560, 1440}},
    {3440, 1440, {440, 0, 2560, 1440}}, {800, 600, {0, 75, 800, 450}},  {1920, 1080, {0, 0, 1920, 1080}},
};

class WindowView : public ScreenTest {
protected:
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void openWindow(unsigned width, unsigned height)
    {
        settings.width = width;
        settings.height = height;
        settings.fullscreen = false;
        GuiContext::createWindow(game.window, settings);
        ASSERT_TRUE(game.window.isOpen());
        ASSERT_EQ(game.window.getSize(), sf::Vector2u(width, height));
    }

    // The window pixel a scene point is drawn at, from the hand-worked rectangle.
    static sf::Vector2i pixelOf(sf::Vector2f scene, const sf::IntRect& covered)
    {
        // Scales, then shifts by the bar. The Options centre (960, 648) in 3440 x 1440 gives x =
        // 440 + 960 * 2560 / 1920 = 1720 and y = 648 * 1440 / 1080 = 864.
        return {covered.left + static_cast<int>(scene.x * static_cast<float>(covered.width) / 1920.f),
                covered.top + static_cast<int>(scene.y * static_cast<float>(covered.height) / 1080.f)};
    }

    // A left click at a window pixel, as the window reports it.
    void clickPixel(sf::Vector2i at)
    {
        sf::Event event;
        event.type = sf::Event::MouseMoved;
        event.mouseMove = {at.x, at.y};
        gui->handleEvent(event);
        event.type = sf::Event::MouseButtonPressed;
        event.mouseButton = {sf::Mouse::Left, at.x, at.y};
        gui->handleEvent(event);
        // The release reuses the button and position set for the press.
        event.type = sf::Event::MouseButtonReleased;
        gui->handleEvent(event);
    }

    // The copy is taken before display(), since the back buffer's content is not defined after the
    // swap. Clearing to black is what lets the bars be counted as black pixels.
    sf::Image drawFrame()
    {
        game.window.clear(sf::Color::Black);
        RenderManager::instance()->draw(game.window);
        gui->draw();
        sf::Texture copy;
        EXPECT_TRUE(copy.create(game.window.getSize().x, game.window.getSize().y));
        copy.update(game.window);
        game.window.display();
        return copy.copyToImage();
    }

    static int blackPixelsInRow(const sf::Image& image, unsigned y)
    {
        int black = 0;
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color pixel = image.getPixel(x, y);
            if (pixel.r == 0 && pixel.g == 0 && pixel.b == 0)
                ++black;
        }
        return black;
    }
};

}  // namespace

TEST_F(WindowView, ClickAtTwoThirdsOnA1280By720WindowPressesQuit)
{
    openWindow(1280, 720);
    enter("MainMenuState");
    // The Quit centre (960, 948) times two thirds.
    clickPixel({640, 632});
    EXPECT_TRUE(QuitRequest::raised());
}

TEST_F(WindowView, ButtonsArePressedWhereTheyAreDrawnAtEverySize)
{
    for (const WindowCase& c : windowCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        openWindow(c.width, c.height);
        enter("MainMenuState");
        // Just above the Options button is nothing.
        clickPixel(pixelOf({optionsCentre.x, 600.f - 6.f}, c.covered));
        EXPECT_EQ(current(), "MainMenuState");
        clickPixel(pixelOf(optionsCentre, c.covered));
        EXPECT_EQ(current(), "OptionsState");

        // The Options click has left the menu, so it is entered again for Quit.
        enter("MainMenuState");
        clickPixel(pixelOf(quitCentre, c.covered));
        EXPECT_TRUE(QuitRequest::raised());
        // Without this the next size would pass on the flag raised by this one.
        QuitRequest::clear();
    }
}

TEST_F(WindowView, ResizeFitsTheSceneIntoTheNewSize)
{
    openWindow(1920, 1080);
    enter("MainMenuState");
    game.window.setSize({1280, 720});
    // What the frame loop does on the Resized event.
    GuiContext::fitView(game.window);
    // Still two thirds of the Quit centre: the click lands only if fitView() has replaced the view
    // made for 1920 x 1080.
    clickPixel({640, 632});
    EXPECT_TRUE(QuitRequest::raised());
}

TEST_F(WindowView, BarsAreBlackAndTheSceneFillsTheRest)
{
    openWindow(800, 600);
    enter("MainMenuState");
    const sf::Image frame = drawFrame();
    ASSERT_EQ(frame.getSize(), sf::Vector2u(800, 600));
    // Rows 0..74 and 525..599 are bars; the menu picture covers 75..524.
    for (const unsigned y : {0u, 74u, 525u, 599u})
        EXPECT_EQ(blackPixelsInRow(frame, y), 800) << "row " << y;
    // Up to a tenth of a row may be black, as the picture can have dark pixels of its own.
    for (const unsigned y : {75u, 300u, 524u})
        EXPECT_LT(blackPixelsInRow(frame, y), 80) << "row " << y;
}

TEST_F(WindowView, FullscreenTakesTheDesktopModeAndLetterboxesIt)
{
    settings.fullscreen = true;
    // In fullscreen this size must be ignored in favour of the desktop's.
    settings.width = 1280;
    settings.height = 720;
    GuiContext::createWindow(game.window, settings);
    ASSERT_TRUE(game.window.isOpen());
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    EXPECT_EQ(game.window.getSize(), sf::Vector2u(desktop.width, desktop.height));
    const sf::View& view = game.window.getView();
    EXPECT_EQ(view.getSize(), sf::Vector2f(1920.f, 1080.f));
    EXPECT_EQ(game.window.getViewport(view), letterboxPixels(game.window.getSize(), {1920.f, 1080.f}));
}
