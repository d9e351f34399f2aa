#pragma once

#include "states/GameState.hpp"

#include <memory>

namespace ui {
class Gui;
class Label;
}  // namespace ui

// The results screen after a match: the "Gameover" picture with each
// player's score and time survived, the winner, and "Retry" (a new match
// with the same players) and "Main menu" buttons; Escape also leads to the
// main menu. It shows the play state's summary of the last match, and
// "Replay" watches that match again when it was recorded.
class DeathState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;

private:
    void addButtons(ui::Gui& gui);
    // The last match again, or why it cannot be shown under the buttons.
    void watchLastMatch();

    std::shared_ptr<ui::Label> message;  // why a replay could not be shown
};
