/*
 * Checks that a press of Escape reaches a Game's real window and closes it when player 1's object
 * is active, and leaves it open when that object is inactive. The fixture swaps in scripted input
 * devices, opens a small window and points the GameStateManager at the game and at a menu or play
 * state. The test then builds player 1, whose controller registers Escape during init, and polls
 * the input once. Settings live in a shared singleton, so the fixture saves them and puts them
 * back.
 */
#include "app/Game.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "states/GameStateManager.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"

#include <SFML/Window/VideoMode.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

struct EscapeCase {
    const char* name;
    bool gamepad;
    bool inMenu;
    bool playerOneActive;
    // Expected result; it equals playerOneActive in every row of the table, whatever the device or
    // state.
    bool closes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EscapeCase; failures then show the case name.
void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Escape closes the real window of a Game, in any state, while player 1 is in the match.
class EscapeClosesTheGame : public ::testing::TestWithParam<EscapeCase> {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
        SettingsManager& settings = *SettingsManager::instance();
        savedUseController = settings.useController;
        savedBindings = settings.keyBindings;
        settings.useController = {GetParam().gamepad, false, false, false};
        settings.keyBindings["player1"] = {{"up", Key::W},    {"left", Key::A},    {"down", Key::S},
                                           {"right", Key::D}, {"deflect", Key::Q}, {"dash", Key::LShift}};
        // The pad is connected in the keyboard cases too, so useController alone decides which
        // device player 1 gets. It is set before refreshControllers, which hands out the pads.
        devices.connect(0);
        input.refreshControllers();

        game.window.create(sf::VideoMode(64, 64), "Korvath");
        states.game = &game;
        states.current = GetParam().inMenu ? std::shared_ptr<GameState>(states.mainMenuState)
                                           : std::shared_ptr<GameState>(states.playState);
    }

    void TearDown() override
    {
        SettingsManager& settings = *SettingsManager::instance();
        settings.useController = savedUseController;
        settings.keyBindings = savedBindings;
        resetInput();
        resetRegistries();
        if (game.window.isOpen())
            game.window.close();
    }

    ScriptedDevices devices;
    // Takes a reference to devices, so it must be declared after it and is destroyed before it.
    ScopedDevices scoped{devices};
    LogCapture log;
    InputManager& input = *InputManager::instance();
    GameStateManager& states = *GameStateManager::instance();
    Game game;
    std::vector<bool> savedUseController;
    std::unordered_map<std::string, std::unordered_map<std::string, Key>> savedBindings;
};

}  // namespace

TEST_P(EscapeClosesTheGame, OnlyWhilePlayerOneIsActive)
{
    auto object = std::make_shared<GameObject>("Player1", ObjectFlag::Player | ObjectFlag::PlayScene);
    object->addComponent(std::make_shared<RigidBodyComponent>(object, 0.f, 0.25f));
    auto controller = std::make_shared<PlayerController>(object, 0, sf::Vector2f(0.f, 0.f), 500.f);
    object->addComponent(controller);
    GameObjectManager::instance()->add(object);
    ASSERT_TRUE(controller->init());
    // Set after init, so Escape is registered in every case and the cases differ just in whether
    // the player is active.
    object->setActive(GetParam().playerOneActive);
    // Without an open window here, the closing cases would pass with no key pressed.
    ASSERT_TRUE(game.window.isOpen());

    devices.press(Key::Escape);
    input.update();
    EXPECT_EQ(!game.window.isOpen(), GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeClosesTheGame,
                         ::testing::Values(EscapeCase{"KeyboardInPlay", false, false, true, true},
                                           EscapeCase{"KeyboardInMenu", false, true, true, true},
                                           EscapeCase{"GamepadInMenu", true, true, true, true},
                                           EscapeCase{"PlayerOneOut", false, false, false, false},
                                           EscapeCase{"GamepadPlayerOneOut", true, true, false, false}),
                         [](const ::testing::TestParamInfo<EscapeCase>& param) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and hold just letters, digits or underscores.
                             return std::string(param.param.name);
                         });
