#include "core/BotLevel.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"
#include "states/ControlsState.hpp"
#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"
#include "support/ScriptedDevices.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The controls card, on a fresh run of the game with the shipped arena alone.
class Controls : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        states.controlsState->shownThisRun = false;
    }

    std::shared_ptr<ui::BitmapButton> menuButton(std::size_t index) const
    {
        return std::dynamic_pointer_cast<ui::BitmapButton>(gui->getWidgets().at(index));
    }

    ScriptedDevices devices;
    ScopedDevices scoped{devices};
};

constexpr std::size_t playIndex = 0;
constexpr std::size_t howToPlayIndex = 5;

}  // namespace

// The first Play of a run shows the card; a key held from the menu does not
// end it, a fresh one starts the match. The next Play goes straight to the
// match; How to play shows the card again and a pad button leads back.
TEST_F(Controls, TheCardComesBeforeTheFirstMatchOfTheRunOnly)
{
    enter("MainMenuState");
    devices.press(sf::Keyboard::Space);
    clickCentre(*menuButton(playIndex));
    ASSERT_EQ(current(), "ControlsState");
    EXPECT_TRUE(shows("How to play"));
    EXPECT_TRUE(shows("Press any key or button to start"));
    runFrames(5);
    EXPECT_EQ(current(), "ControlsState");  // Space was down before the card
    devices.release(sf::Keyboard::Space);
    runFrames(2);
    EXPECT_EQ(current(), "ControlsState");
    devices.press(sf::Keyboard::K);
    runFrames(1);
    EXPECT_EQ(current(), "PlayState");
    devices.release(sf::Keyboard::K);

    enter("MainMenuState");
    clickCentre(*menuButton(playIndex));
    EXPECT_EQ(current(), "PlayState");

    enter("MainMenuState");
    devices.connect(2);
    devices.pressButton(2, Button::B);
    clickCentre(*menuButton(howToPlayIndex));
    ASSERT_EQ(current(), "ControlsState");
    EXPECT_TRUE(shows("Press any key or button to go back"));
    runFrames(3);
    EXPECT_EQ(current(), "ControlsState");  // B was down before the card
    devices.releaseButton(2, Button::B);
    runFrames(1);
    devices.pressButton(2, Button::Y);
    runFrames(1);
    EXPECT_EQ(current(), "MainMenuState");
}

// A key tapped between two frames, which no frame sees held, still goes on.
TEST_F(Controls, AKeyTappedBetweenFramesGoesOn)
{
    enter("MainMenuState");
    clickCentre(*menuButton(playIndex));
    ASSERT_EQ(current(), "ControlsState");
    key(sf::Keyboard::X);
    EXPECT_EQ(current(), "PlayState");
}

// The map choice leads through the card too, the first time.
TEST_F(Controls, ChoosingAMapShowsTheCardBeforeTheFirstMatch)
{
    addMapFile("crossfire.tmx");
    enter("MainMenuState");
    clickCentre(*menuButton(playIndex));
    ASSERT_EQ(current(), "MapSelectState");
    key(sf::Keyboard::Enter);
    ASSERT_EQ(current(), "ControlsState");
    devices.press(sf::Keyboard::Enter);
    runFrames(1);
    EXPECT_EQ(current(), "PlayState");
}

// Each player's column says how that player plays, from the settings: the
// keys (the move keys as the options screen's caps, arrows as arrows), a
// gamepad's stick and buttons, or the bot and its level.
TEST_F(Controls, EachPlayerIsShownWithTheControlsOfTheSettings)
{
    settings.players = 4;
    settings.keyBinding("player1", "dash") = sf::Keyboard::Space;
    settings.useController[2] = true;
    settings.bots[3] = BotLevel::Hard;
    const struct {
        std::size_t player;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"Keyboard", "Move", "W A S D", "Dash", "Space", "Deflect", "Q"}},
        {1, {"Keyboard", "Move", "\u2191 \u2190 \u2193 \u2192", "Dash", "RShift", "Deflect", "RControl"}},
        {2, {"Gamepad", "Move", "Left stick", "Dash", "X", "Deflect", "A"}},
        {3, {"Bot (hard)", "Flown by", "the computer"}},
    };
    enter("ControlsState");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        EXPECT_EQ(ControlsState::playerLines(c.player), c.lines);
        EXPECT_TRUE(shows("P" + std::to_string(c.player + 1)));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(shows(line)) << line;
    }

    settings.players = 1;
    enter("MainMenuState");
    enter("ControlsState");
    EXPECT_TRUE(shows("P1"));
    EXPECT_FALSE(shows("P2"));
}
