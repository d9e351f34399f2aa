/*
 * The credits screen, set up anew by init on each entry.
 */
#pragma once

#include "states/GameState.hpp"

class CreditsState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;
};
