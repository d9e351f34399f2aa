/*
 * Creates the states once and moves the program between them by name. Both switches look the name
 * up, make the state current through setCurrent, which also publishes its match phase, and only
 * then call init or resume. That order lets the entered state see itself as current, and lets it
 * switch onwards from within its own init.
 */
#include "states/GameStateManager.hpp"

#include "core/Debug.hpp"
#include "gameplay/MatchPhase.hpp"
#include "scene/ScreenPicture.hpp"
#include "states/ControlsState.hpp"
#include "states/CreditsState.hpp"
#include "states/DeathState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MapSelectState.hpp"
#include "states/OptionsState.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"
#include "states/ReplaysState.hpp"
#include "states/StateName.hpp"

// Built on the first call and kept until the program ends, so callbacks may hold on to the
// pointer.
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

std::array<GameStateManager::Named, 9> GameStateManager::named() const
{
    return {{{StateName::play, playState},
             {StateName::mainMenu, mainMenuState},
             {StateName::death, deathState},
             {StateName::pause, pauseState},
             {StateName::options, optionsState},
             {StateName::credits, creditsState},
             {StateName::mapSelect, mapSelectState},
             {StateName::replays, replaysState},
             {StateName::controls, controlsState}}};
}

// Compares the text of the names and returns null for an unknown one, which both switches take as
// a reason to do nothing.
std::shared_ptr<GameState> GameStateManager::find(const std::string& name) const
{
    for (const Named& entry : named()) {
        if (name == entry.name)
            return entry.state;
    }
    return nullptr;
}

void GameStateManager::changeState(const std::string& name)
{
    const std::shared_ptr<GameState> target = find(name);
    // Asking for the current state does not restart it: its init is not run again.
    if (!target || target == current)
        return;
    setCurrent(target);
    // Keep the state alive even if its init switches again.
    const std::shared_ptr<GameState> entered = current;
    // A switch made inside this init has finished, its own init included, by the time the call
    // returns, so `current` may no longer be `entered`.
    entered->init(game);
    // Only now is it known which full-screen pictures the new screen hides.
    ScreenPicture::releaseHidden();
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
    // Without a state the phase falls back to Menu, so gameplay never keeps the phase of the state
    // just left.
    MatchPhase::set(state ? state->matchPhase() : MatchPhase::Phase::Menu);
}

std::string GameStateManager::currentStateName() const
{
    if (!current)
        return "";
    // Matches by object, not by name; a state set through setCurrent that is not in the table
    // gives an empty name, just as no state does.
    for (const Named& entry : named()) {
        if (entry.state == current)
            return entry.name;
    }
    return "";
}
