#include "states/PauseState.hpp"

// A valid target of changeState without a screen of its own.
bool PauseState::init(Game*)
{
    return true;
}

void PauseState::update(float)
{
}
