#pragma once

#include "core/InputNames.hpp"
#include "states/GameState.hpp"
#include "states/PressWatch.hpp"

// The paused match: the field stands still under a dimmed overlay with
// "Resume", "Main menu" and "Quit game". P, Escape, a pad's Start or Resume
// carries on; Quit game closes the game.
class PauseState : public GameState {
public:
    // Adds the overlay over the match's HUD; the field stays in view.
    bool init(Game* game) override;
    void update(float deltaTime) override;
    bool runsSimulation() const override { return false; }
    bool showsMap() const override { return true; }
    MatchPhase::Phase matchPhase() const override { return MatchPhase::Phase::Paused; }
    // The paused match is left.
    void quitting() override;

private:
    static void carryOn();

    PressWatch resumeKey{sf::Keyboard::P, static_cast<int>(Button::Start)};
    PressWatch escapeKey{sf::Keyboard::Escape};
};
