#pragma once
// A drum machine built from noise and sine sweeps. Every hit is rendered once
// as a mono one-shot; the sequencer mixes copies of it at each step.
#include "Synth.hpp"

#include <cstdint>
#include <vector>

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Crash, HighTom, LowTom, Count };

class DrumKit {
public:
    // `seed` decides the noise; `tone` (0..1) darkens (0) or brightens (1) snare and hats.
    DrumKit(std::uint32_t seed, float tone);
    const std::vector<float>& sound(Drum drum) const { return hits[static_cast<int>(drum)]; }

private:
    std::vector<float> hits[static_cast<int>(Drum::Count)];
};
