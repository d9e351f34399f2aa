#pragma once

#include "core/InputNames.hpp"
#include "states/GameState.hpp"
#include "states/PressWatch.hpp"

#include <SFML/System/Vector2.hpp>

// The paused match: the field stands still, in view, and a panel where no
// ship is holds "Paused", "Resume", "Main menu" and "Quit game". P, Escape, a pad's Start or Resume
// carries on; Quit game closes the game.
class PauseState : public GameState {
public:
    // Adds the panel over the match's HUD; the field stays in view.
    bool init(Game* game) override;
    void update(float deltaTime) override;
    bool runsSimulation() const override { return false; }
    bool showsMap() const override { return true; }
    MatchPhase::Phase matchPhase() const override { return MatchPhase::Phase::Paused; }
    // The paused match is left.
    void quitting() override;

    // Where the panel goes (its top-left corner, in screen pixels): the
    // middle of the field unless a ship is there.
    static sf::Vector2f panelPlace();

private:
    static void carryOn();

    PressWatch resumeKey{sf::Keyboard::P, static_cast<int>(Button::Start)};
    PressWatch escapeKey{sf::Keyboard::Escape};
};
