#include "states/DeathState.hpp"

// A valid target of changeState without a screen of its own.
bool DeathState::init(Game*)
{
    return true;
}

void DeathState::update(float)
{
}
