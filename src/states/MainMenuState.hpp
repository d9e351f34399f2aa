#pragma once

#include "states/GameState.hpp"

class MainMenuState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;
};
