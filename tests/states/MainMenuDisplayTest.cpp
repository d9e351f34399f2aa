#include "states/MainMenuState.hpp"

#include "core/QuitRequest.hpp"
#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Texture.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct MenuButton {
    const char* image;
    const char* hoverImage;
    float x;
    float y;
    const char* leadsTo;  // state name; null for quit
};

// In the order the menu adds them to the GUI.
const MenuButton menuButtons[] = {
    {"playTexture", "playTextureHover", 863.f, 450.f, "PlayState"},
    {"quitTexture", "quitTextureHover", 863.f, 900.f, nullptr},
    {"optionsTexture", "optionsTextureHover", 863.f, 600.f, "OptionsState"},
    {"creditsTexture", "creditsTextureHover", 863.f, 750.f, "CreditsState"},
    // The column holds four; the kept replays are in the top right corner.
    {"replaysTexture", "replaysTextureHover", 1676.f, 50.f, "ReplaysState"},
};
constexpr std::size_t buttonCount = std::size(menuButtons);
constexpr std::size_t playIndex = 0;
constexpr std::size_t quitIndex = 1;

using MainMenu = ScreenTest;

std::shared_ptr<ui::BitmapButton> buttonAt(const ui::Gui& gui, std::size_t index)
{
    return std::dynamic_pointer_cast<ui::BitmapButton>(gui.getWidgets().at(index));
}

}  // namespace

TEST_F(MainMenu, BuildsFiveImageButtonsOverTheMenuScene)
{
    activateEverything();
    enter("MainMenuState");
    ASSERT_EQ(current(), "MainMenuState");

    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
    ASSERT_EQ(gui->getWidgets().size(), buttonCount);
    for (std::size_t i = 0; i < buttonCount; ++i) {
        const MenuButton& expected = menuButtons[i];
        SCOPED_TRACE(expected.image);
        const auto button = buttonAt(*gui, i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getPosition(), sf::Vector2f(expected.x, expected.y));
        EXPECT_EQ(button->getSize(), sf::Vector2f(194.f, 96.f));
        expectImageOnly(*button, guiTexture(expected.image), guiTexture(expected.hoverImage));
    }
}

TEST_F(MainMenu, TheFocusedButtonShowsTheHoverImageAndNeverAFrame)
{
    enter("MainMenuState");
    ASSERT_EQ(gui->getWidgets().size(), buttonCount);
    // Where the focus is after each step: Play when the menu opens, then the
    // button the mouse moves over, which keeps it after the mouse leaves.
    const std::pair<int, std::size_t> steps[] = {{-1, playIndex}, {2, 2}, {1, 1}, {3, 3}, {0, 0}};
    for (const auto& [hovered, focusedIndex] : steps) {
        SCOPED_TRACE(hovered);
        if (hovered >= 0) {
            const sf::Vector2i middle = centreOf(*buttonAt(*gui, static_cast<std::size_t>(hovered)));
            move(middle.x, middle.y);
            move(10, 10);
        }
        const sf::Image shot = renderGui();
        for (std::size_t i = 0; i < buttonCount; ++i) {
            const MenuButton& expected = menuButtons[i];
            SCOPED_TRACE(expected.image);
            const sf::Image normal = guiTexture(expected.image)->getTexture().copyToImage();
            const sf::Image hover = guiTexture(expected.hoverImage)->getTexture().copyToImage();
            // Otherwise the comparison below could not tell the two apart.
            ASSERT_GT(mismatches(hover, {0, 0}, normal), 0);
            const sf::Vector2i corner(static_cast<int>(expected.x), static_cast<int>(expected.y));
            EXPECT_EQ(mismatches(shot, corner, i == focusedIndex ? hover : normal), 0);
            EXPECT_EQ(buttonAt(*gui, i)->isFocused(), i == focusedIndex);
        }
    }
}

TEST_F(MainMenu, EnteringAgainRebuildsTheSameButtons)
{
    enter("MainMenuState");
    const std::vector<ui::Widget::Ptr> first = gui->getWidgets();
    ASSERT_EQ(first.size(), buttonCount);

    enter("CreditsState");
    ASSERT_EQ(current(), "CreditsState");
    enter("MainMenuState");

    ASSERT_EQ(current(), "MainMenuState");
    const std::vector<ui::Widget::Ptr> second = gui->getWidgets();
    ASSERT_EQ(second.size(), buttonCount);
    for (std::size_t i = 0; i < buttonCount; ++i) {
        SCOPED_TRACE(menuButtons[i].image);
        EXPECT_NE(second[i], first[i]);
        const auto button = buttonAt(*gui, i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getPosition(), sf::Vector2f(menuButtons[i].x, menuButtons[i].y));
        EXPECT_EQ(button->getImage(), guiTexture(menuButtons[i].image));
    }
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
}

TEST_F(MainMenu, EachButtonSwitchesAtOnceToItsScreen)
{
    // Widgets each screen has built by the time the press returns.
    // The match shows a portrait and a label for each of the two default
    // players, and the count over the field.
    // The Replays list without replays: its veil, heading, Back, the line
    // that says there are none, and the message line.
    const std::pair<std::size_t, std::size_t> cases[] = {{playIndex, 5u}, {2, 7u}, {3, 1u}, {4, 5u}};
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
        EXPECT_FALSE(QuitRequest::raised());
    }
}

TEST_F(MainMenu, TheKeyboardAloneGoesRoundTheMenus)
{
    enter("MainMenuState");
    const auto play = buttonAt(*gui, playIndex);
    EXPECT_EQ(gui->getFocused(), play);
    // Reading order, not the order the buttons were added in: Replays in
    // the top corner first, then the column.
    const std::vector<ui::Widget::Ptr> order = gui->getFocusOrder();
    ASSERT_EQ(order.size(), buttonCount);
    EXPECT_EQ(order[0]->getPosition().y, 50.f);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(order[i + 1]->getPosition().y, 450.f + 150.f * static_cast<float>(i));
    // No back button here: Escape is left to the game.
    EXPECT_FALSE(gui->handleEvent([] {
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key = {sf::Keyboard::Escape, false, false, false, false};
        return event;
    }()));
    key(sf::Keyboard::Escape, KeyAction::Release);

    key(sf::Keyboard::Down);
    key(sf::Keyboard::Enter);
    ASSERT_EQ(current(), "OptionsState");
    key(sf::Keyboard::Escape);
    ASSERT_EQ(current(), "MainMenuState");
    EXPECT_EQ(gui->getFocused(), buttonAt(*gui, playIndex));

    key(sf::Keyboard::Down);
    key(sf::Keyboard::Down);
    key(sf::Keyboard::Space);
    ASSERT_EQ(current(), "CreditsState");
    key(sf::Keyboard::Escape);
    ASSERT_EQ(current(), "MainMenuState");

    for (int i = 0; i < 3; ++i)
        key(sf::Keyboard::Down);
    key(sf::Keyboard::Enter);
    EXPECT_TRUE(QuitRequest::raised());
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
    EXPECT_EQ(gui->getWidgets().size(), buttonCount);
}

TEST_F(MainMenu, QuitClosesTheGameWindow)
{
    enter("MainMenuState");
    const auto quit = buttonAt(*gui, quitIndex);
    ASSERT_TRUE(quit);
    ASSERT_TRUE(game.window.isOpen());

    clickCentre(*quit);

    // The button only asks; the frame loop closes the window after the update.
    EXPECT_TRUE(QuitRequest::raised());
    EXPECT_TRUE(game.window.isOpen());
    EXPECT_EQ(current(), "MainMenuState");
    runFrames(1);
    EXPECT_FALSE(game.window.isOpen());
}
