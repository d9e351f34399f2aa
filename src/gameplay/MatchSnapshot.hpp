#pragma once

#include "gameplay/Replay.hpp"

#include <string>

// The state a match starts from that is not reset by its set-up: the game's
// random generator, the physics accumulator, the bullet pool's cursor and its
// bullets' places and velocities, the spawners' timers, the players' dash
// timers. take() copies it into a
// replay's header right after the set-up; apply() puts it back after the
// set-up of the match being watched, so it plays as the recorded one did.
class MatchSnapshot {
public:
    static void take(ReplayHeader& header);
    // False, changing nothing, when the registries do not hold the scene
    // the header was taken from (another number of spawners or players);
    // `why` then says so.
    static bool apply(const ReplayHeader& header, std::string& why);
};
