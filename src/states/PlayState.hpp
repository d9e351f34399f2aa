#pragma once

#include "states/GameState.hpp"

#include <memory>
#include <vector>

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
    // Each player's score, in player-list order, found once per match set-up.
    std::vector<std::shared_ptr<ScoreComponent>> scores;
};
