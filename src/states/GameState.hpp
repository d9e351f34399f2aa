#pragma once

#include "gameplay/MatchPhase.hpp"

class FrameSimulation;
class Game;

// One screen or mode of the program. init runs every time it is entered.
class GameState {
public:
    virtual ~GameState() = default;
    virtual bool init(Game* game) = 0;
    virtual void update(float deltaTime) = 0;
    // Entered again to carry on where it was left (GameStateManager::resumeState);
    // a state with nothing to carry on simply starts again.
    virtual bool resume(Game* game) { return init(game); }
    // Whether physics and the update pass run while this state is current.
    virtual bool runsSimulation() const { return true; }
    // A state that shows a recorded match runs the frame's simulation itself
    // (recorded frames through `frames`) and returns true; the others leave
    // it to the frame loop.
    virtual bool playBack(FrameSimulation& frames, float frameSeconds)
    {
        (void)frames;
        (void)frameSeconds;
        return false;
    }
    // Whether the match on screen is a recorded one: the real gamepads'
    // comings and goings are then not the players'.
    virtual bool showsReplay() const { return false; }
    // Whether the scene drawn is the map (in the map's view) rather than a
    // 1920 x 1080 screen; the GUI is always drawn in the screen's view.
    virtual bool showsMap() const { return false; }
    // The match phase gameplay sees while this state is current.
    virtual MatchPhase::Phase matchPhase() const { return MatchPhase::Phase::Menu; }
    // The program is closing while this state is current (the window closed,
    // Escape in a match, a signal).
    virtual void quitting() { }

    // Switches every registered object off; returns true.
    bool deactivateAll();
    // Switches every registered object off, then on those with any of `flags`.
    void showOnly(int flags);
};
