#pragma once

#include "states/GameState.hpp"

#include <array>
#include <memory>

namespace ui {
class Label;
}

class OptionsState : public GameState {
public:
    bool init(Game* game) override;
    // Brings the gamepad lines up to date when a pad came or went.
    void update(float deltaTime) override;

private:
    // Each player's line in its controller panel: which pad a match started
    // now would give it, or why none.
    void showPlannedGamepads();
    std::array<std::shared_ptr<ui::Label>, 4> gamepadLabels;
    unsigned int shownControllerChanges = 0;
};
