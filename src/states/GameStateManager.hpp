#pragma once

#include <array>
#include <memory>
#include <string>

class Game;
class GameState;
class CreditsState;
class DeathState;
class MainMenuState;
class MapSelectState;
class OptionsState;
class PauseState;
class PlayState;
class ReplaysState;

// Owns one instance of every state and switches between them by name (the
// names are in StateName).
class GameStateManager {
public:
    static GameStateManager* instance();

    // Switches at once and runs the new state's init; an unknown name or the
    // current state's own name does nothing.
    void changeState(const std::string& name);
    // Switches like changeState but runs the new state's resume instead of
    // its init, so a paused match carries on.
    void resumeState(const std::string& name);
    std::string currentStateName() const;
    // Makes `state` current without entering it, and sets the match phase
    // to the state's; the switches above go through it.
    void setCurrent(const std::shared_ptr<GameState>& state);

    std::shared_ptr<GameState> current;
    std::shared_ptr<CreditsState> creditsState;
    std::shared_ptr<DeathState> deathState;
    std::shared_ptr<MainMenuState> mainMenuState;
    std::shared_ptr<MapSelectState> mapSelectState;
    std::shared_ptr<OptionsState> optionsState;
    std::shared_ptr<PauseState> pauseState;
    std::shared_ptr<PlayState> playState;
    std::shared_ptr<ReplaysState> replaysState;
    Game* game = nullptr;

private:
    struct Named {
        const char* name;
        std::shared_ptr<GameState> state;
    };

    GameStateManager();
    // Every state under its name (see StateName): the one table both
    // directions of the lookup read.
    std::array<Named, 8> named() const;
    std::shared_ptr<GameState> find(const std::string& name) const;
};
