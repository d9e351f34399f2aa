#pragma once

#include "states/AnyPressWatch.hpp"
#include "states/GameState.hpp"
#include "states/StateName.hpp"

#include <cstddef>
#include <string>
#include <vector>

// The controls card: each player's keys or pad buttons as the settings
// have them (a bot named as a bot), and what dash and deflect do. Shown
// before the first match of a run and from the main menu's How to play;
// any key or pad button pressed on it goes on (one still held from the
// screen before does not).
class ControlsState : public GameState {
public:
    bool init(Game* game) override;
    void update(float deltaTime) override;

    // Starts a match from the menus: through the card when this run has not
    // shown it yet, else at once.
    static void startMatch();
    // Shows the card; going on from it enters `next`.
    void show(const std::string& next);

    // What the card says of player `index` (0..3): its heading line (how it
    // plays), then pairs of an action and its keys or buttons (the move keys
    // as the options screen's caps name them, dash and deflect by the
    // settings file's names).
    static std::vector<std::string> playerLines(std::size_t index);

    bool shownThisRun = false;
    std::string next = StateName::mainMenu;

private:
    void goOn();

    AnyPressWatch anyPress;
};
