#include "render/EffectRandom.hpp"

float EffectRandom::between(float from, float to)
{
    // A 32-bit linear congruential step; the top 24 bits make the fraction.
    state = state * 1664525u + 1013904223u;
    const float unit = static_cast<float>(state >> 8) / 16777216.f;
    return from + (to - from) * unit;
}
