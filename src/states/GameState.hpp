#pragma once

class Game;

// One screen or mode of the program. init runs every time it is entered.
class GameState {
public:
    virtual ~GameState() = default;
    virtual bool init(Game* game) = 0;
    virtual void update(float deltaTime) = 0;

    // Switches every registered object off; returns true.
    bool deactivateAll();
};
