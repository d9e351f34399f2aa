#pragma once

#include "states/GameState.hpp"
#include "states/PressWatch.hpp"

// Play, Options, Credits and Quit; Escape closes the game as Quit does.
class MainMenuState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;

private:
    PressWatch escapeKey{sf::Keyboard::Escape};
};
