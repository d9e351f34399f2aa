#include "states/GameStateManager.hpp"

#include "core/Debug.hpp"
#include "states/CreditsState.hpp"
#include "states/DeathState.hpp"
#include "states/MainMenuState.hpp"
#include "states/OptionsState.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"

GameStateManager* GameStateManager::instance()
{
    static GameStateManager manager;
    return &manager;
}

GameStateManager::GameStateManager()
    : creditsState(std::make_shared<CreditsState>())
    , deathState(std::make_shared<DeathState>())
    , mainMenuState(std::make_shared<MainMenuState>())
    , optionsState(std::make_shared<OptionsState>())
    , pauseState(std::make_shared<PauseState>())
    , playState(std::make_shared<PlayState>())
{
    Debug::log<GameStateManager>("Constructed", LogLevel::Info);
}

void GameStateManager::changeState(const std::string& name)
{
    std::shared_ptr<GameState> target;
    if (name == "PlayState")
        target = playState;
    else if (name == "MainMenuState")
        target = mainMenuState;
    else if (name == "DeathState")
        target = deathState;
    else if (name == "PauseState")
        target = pauseState;
    else if (name == "OptionsState")
        target = optionsState;
    else if (name == "CreditsState")
        target = creditsState;
    if (!target || target == current)
        return;
    current = target;
    // Keep the state alive even if its init switches again.
    const std::shared_ptr<GameState> entered = current;
    entered->init(game);
}

std::string GameStateManager::currentStateName() const
{
    if (!current)
        return "";
    if (current == playState)
        return "PlayState";
    if (current == mainMenuState)
        return "MainMenuState";
    if (current == deathState)
        return "DeathState";
    if (current == pauseState)
        return "PauseState";
    if (current == creditsState)
        return "CreditsState";
    if (current == optionsState)
        return "OptionsState";
    return "";
}
