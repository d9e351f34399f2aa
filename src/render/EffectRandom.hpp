#pragma once

#include <cstdint>

// The effects' own random numbers. They never draw from the process-wide
// generator, whose sequence the spawners and the jukebox share, so effects
// change nothing of how a match plays.
class EffectRandom {
public:
    explicit EffectRandom(std::uint32_t seed)
        : state(seed)
    {
    }

    // Uniform in [from, to).
    float between(float from, float to);

private:
    std::uint32_t state;
};
