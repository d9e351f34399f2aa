#pragma once

#include "core/InputNames.hpp"
#include "states/GameState.hpp"
#include "states/PressWatch.hpp"

// The paused match: the field stands still under a dimmed overlay with
// "Resume" and "Main menu". P, a pad's Start or Resume carries on.
class PauseState : public GameState {
public:
    // Adds the overlay over the match's HUD; the field stays in view.
    bool init(Game* game) override;
    void update(float deltaTime) override;
    bool runsSimulation() const override { return false; }
    bool showsMap() const override { return true; }
    // The paused match is left.
    void quitting() override;

private:
    static void carryOn();

    PressWatch resumeKey{sf::Keyboard::P, static_cast<int>(Button::Start)};
};
