#pragma once

#include "states/GameState.hpp"

class DeathState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;
};
