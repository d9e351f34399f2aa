/*
 * Holds one program-wide match phase, Menu at start; any change is accepted.
 */
#include "gameplay/MatchPhase.hpp"

namespace {

MatchPhase::Phase phase = MatchPhase::Phase::Menu;

}  // namespace

MatchPhase::Phase MatchPhase::current()
{
    return phase;
}

void MatchPhase::set(Phase next)
{
    phase = next;
}
