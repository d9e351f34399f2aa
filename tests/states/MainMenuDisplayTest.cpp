#include "states/MainMenuState.hpp"

#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Texture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct MenuButton {
    const char* image;
    const char* hoverImage;
    float y;
    const char* leadsTo;  // state name; null for quit
};

// In the order the menu adds them to the GUI.
const MenuButton menuButtons[] = {
    {"playTexture", "playTextureHover", 450.f, "PlayState"},
    {"quitTexture", "quitTextureHover", 900.f, nullptr},
    {"optionsTexture", "optionsTextureHover", 600.f, "OptionsState"},
    {"creditsTexture", "creditsTextureHover", 750.f, "CreditsState"},
};
constexpr std::size_t playIndex = 0;
constexpr std::size_t quitIndex = 1;

using MainMenu = ScreenTest;

std::shared_ptr<ui::BitmapButton> buttonAt(const ui::Gui& gui, std::size_t index)
{
    return std::dynamic_pointer_cast<ui::BitmapButton>(gui.getWidgets().at(index));
}

}  // namespace

TEST_F(MainMenu, BuildsFourImageButtonsOverTheMenuScene)
{
    activateEverything();
    enter("MainMenuState");
    ASSERT_EQ(current(), "MainMenuState");

    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
    ASSERT_EQ(gui->getWidgets().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const MenuButton& expected = menuButtons[i];
        SCOPED_TRACE(expected.image);
        const auto button = buttonAt(*gui, i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getPosition(), sf::Vector2f(863.f, expected.y));
        EXPECT_EQ(button->getSize(), sf::Vector2f(194.f, 96.f));
        expectImageOnly(*button, guiTexture(expected.image), guiTexture(expected.hoverImage));
    }
}

TEST_F(MainMenu, HoverShowsTheHoverImageAndNeverAFrame)
{
    enter("MainMenuState");
    ASSERT_EQ(gui->getWidgets().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const MenuButton& expected = menuButtons[i];
        SCOPED_TRACE(expected.image);
        const sf::Image normal = guiTexture(expected.image)->getTexture().copyToImage();
        const sf::Image hover = guiTexture(expected.hoverImage)->getTexture().copyToImage();
        const sf::Vector2i corner(863, static_cast<int>(expected.y));
        // Otherwise the comparison below could not tell the two apart.
        ASSERT_GT(mismatches(hover, {0, 0}, normal), 0);

        move(10, 10);
        sf::Image shot = renderGui();
        EXPECT_EQ(mismatches(shot, corner, normal), 0);

        const sf::Vector2i middle = centreOf(*buttonAt(*gui, i));
        move(middle.x, middle.y);
        shot = renderGui();
        EXPECT_EQ(mismatches(shot, corner, hover), 0);
        EXPECT_GT(mismatches(shot, corner, normal), 0);
    }
}

TEST_F(MainMenu, EnteringAgainRebuildsTheSameFourButtons)
{
    enter("MainMenuState");
    const std::vector<ui::Widget::Ptr> first = gui->getWidgets();
    ASSERT_EQ(first.size(), 4u);

    enter("CreditsState");
    ASSERT_EQ(current(), "CreditsState");
    enter("MainMenuState");

    ASSERT_EQ(current(), "MainMenuState");
    const std::vector<ui::Widget::Ptr> second = gui->getWidgets();
    ASSERT_EQ(second.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(menuButtons[i].image);
        EXPECT_NE(second[i], first[i]);
        const auto button = buttonAt(*gui, i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getPosition(), sf::Vector2f(863.f, menuButtons[i].y));
        EXPECT_EQ(button->getImage(), guiTexture(menuButtons[i].image));
    }
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
}

TEST_F(MainMenu, EachButtonSwitchesAtOnceToItsScreen)
{
    // Widgets each screen has built by the time the press returns.
    const std::pair<std::size_t, std::size_t> cases[] = {{playIndex, 8u}, {2, 5u}, {3, 1u}};
    for (const auto& [index, widgetsAfter] : cases) {
        const MenuButton& expected = menuButtons[index];
        SCOPED_TRACE(expected.leadsTo);
        enter("MainMenuState");
        ASSERT_EQ(current(), "MainMenuState");
        const auto button = buttonAt(*gui, index);
        ASSERT_TRUE(button);

        clickCentre(*button);

        EXPECT_EQ(current(), expected.leadsTo);
        EXPECT_EQ(gui->getWidgets().size(), widgetsAfter);
        EXPECT_TRUE(game.window.isOpen());
    }
}

TEST_F(MainMenu, PressOffTheButtonDoesNothing)
{
    enter("MainMenuState");
    const auto play = buttonAt(*gui, playIndex);
    ASSERT_TRUE(play);
    const sf::Vector2i middle = centreOf(*play);
    move(middle.x, middle.y);
    press(middle.x, middle.y);
    // Dragged off before letting go: no press.
    move(middle.x, middle.y + 200);
    release(middle.x, middle.y + 200);
    EXPECT_EQ(current(), "MainMenuState");
    EXPECT_EQ(gui->getWidgets().size(), 4u);
}

TEST_F(MainMenu, QuitClosesTheGameWindow)
{
    enter("MainMenuState");
    const auto quit = buttonAt(*gui, quitIndex);
    ASSERT_TRUE(quit);
    ASSERT_TRUE(game.window.isOpen());

    clickCentre(*quit);

    EXPECT_FALSE(game.window.isOpen());
    EXPECT_EQ(current(), "MainMenuState");
}

TEST_F(MainMenu, QuitWithoutAGameIsHarmless)
{
    states.game = nullptr;
    enter("MainMenuState");
    const auto quit = buttonAt(*gui, quitIndex);
    ASSERT_TRUE(quit);

    clickCentre(*quit);

    EXPECT_TRUE(game.window.isOpen());
    EXPECT_EQ(current(), "MainMenuState");
}
