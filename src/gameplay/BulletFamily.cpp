/*
 * Maps spawner pattern ids to bullet families, and families to the colours they are shown in.
 */
#include "gameplay/BulletFamily.hpp"

BulletFamily bulletFamilyOf(int pattern)
{
    switch (pattern) {
    case 2:  // Sweep
    case 5:  // Multisweep
    case 7:  // Spiral
    case 8:  // Multispiral
        return BulletFamily::Sweep;
    case 3:  // Aiming
        return BulletFamily::Aimed;
    case 6:  // Random
        return BulletFamily::Scatter;
    default:  // Wave, Line, Multiline
        return BulletFamily::Straight;
    }
}

sf::Color bulletFamilyColour(BulletFamily family)
{
    switch (family) {
    case BulletFamily::Sweep:
        return {140, 236, 255};
    case BulletFamily::Aimed:
        return {255, 64, 72};
    case BulletFamily::Scatter:
        return {184, 116, 255};
    // Leaves the switch for the shared return below, so a value outside the enumerators gets the
    // straight colour too.
    case BulletFamily::Straight:
        break;
    }
    return {255, 158, 48};
}
