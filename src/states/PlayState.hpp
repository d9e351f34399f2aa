#pragma once

#include "states/GameState.hpp"

#include <array>
#include <memory>

class ScoreComponent;
namespace ui {
class Label;
}

// A match: set up on entry, ends in the main menu when no player is left.
class PlayState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;

    bool allDown = false;
    std::shared_ptr<ui::Label> bottomLeftLabel;
    std::shared_ptr<ui::Label> bottomRightLabel;
    std::shared_ptr<ui::Label> topLeftLabel;
    std::shared_ptr<ui::Label> topRightLabel;

private:
    // Each player's score by PlayerID (null where there is no such player),
    // found once per match set-up.
    std::array<std::shared_ptr<ScoreComponent>, 4> scores;
    // Whether a player (player 1) owns Escape; otherwise update reads it.
    bool escapeOwned = false;
};
