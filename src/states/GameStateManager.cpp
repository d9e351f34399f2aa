#include "states/GameStateManager.hpp"

#include "core/Debug.hpp"
#include "gameplay/MatchPhase.hpp"
#include "states/ControlsState.hpp"
#include "states/CreditsState.hpp"
#include "states/DeathState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MapSelectState.hpp"
#include "states/OptionsState.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"
#include "states/ReplaysState.hpp"

GameStateManager* GameStateManager::instance()
{
    static GameStateManager manager;
    return &manager;
}

GameStateManager::GameStateManager()
    : controlsState(std::make_shared<ControlsState>())
    , creditsState(std::make_shared<CreditsState>())
    , deathState(std::make_shared<DeathState>())
    , mainMenuState(std::make_shared<MainMenuState>())
    , mapSelectState(std::make_shared<MapSelectState>())
    , optionsState(std::make_shared<OptionsState>())
    , pauseState(std::make_shared<PauseState>())
    , playState(std::make_shared<PlayState>())
    , replaysState(std::make_shared<ReplaysState>())
{
    Debug::log<GameStateManager>("Constructed", LogLevel::Info);
}

std::shared_ptr<GameState> GameStateManager::find(const std::string& name) const
{
    if (name == "PlayState")
        return playState;
    if (name == "MainMenuState")
        return mainMenuState;
    if (name == "DeathState")
        return deathState;
    if (name == "PauseState")
        return pauseState;
    if (name == "OptionsState")
        return optionsState;
    if (name == "CreditsState")
        return creditsState;
    if (name == "MapSelectState")
        return mapSelectState;
    if (name == "ReplaysState")
        return replaysState;
    if (name == "ControlsState")
        return controlsState;
    return nullptr;
}

void GameStateManager::changeState(const std::string& name)
{
    const std::shared_ptr<GameState> target = find(name);
    if (!target || target == current)
        return;
    setCurrent(target);
    // Keep the state alive even if its init switches again.
    const std::shared_ptr<GameState> entered = current;
    entered->init(game);
}

void GameStateManager::resumeState(const std::string& name)
{
    const std::shared_ptr<GameState> target = find(name);
    if (!target || target == current)
        return;
    setCurrent(target);
    const std::shared_ptr<GameState> entered = current;
    entered->resume(game);
}

void GameStateManager::setCurrent(const std::shared_ptr<GameState>& state)
{
    current = state;
    MatchPhase::set(state ? state->matchPhase() : MatchPhase::Phase::Menu);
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
    if (current == mapSelectState)
        return "MapSelectState";
    if (current == replaysState)
        return "ReplaysState";
    if (current == controlsState)
        return "ControlsState";
    return "";
}
