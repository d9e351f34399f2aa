#pragma once

#include <cstdint>

// The effects' own random numbers. They never draw from the game's generator
// (GameRandom), whose sequence the spawners share, so effects change nothing
// of how a match plays. The state can be read and set, so a replay shows the
// same bursts as the match.
class EffectRandom {
public:
    explicit EffectRandom(std::uint32_t seed)
        : state(seed)
    {
    }

    // Uniform in [from, to).
    float between(float from, float to);

    std::uint32_t state;
};
