#pragma once

#include <SFML/System/Vector2.hpp>

// Scales (x, y) to unit length with the classic fast inverse square root
// (three refinement steps). A vector whose squared length truncates to 0 or 1
// is returned unchanged, so short stick vectors keep their length.
sf::Vector2f normalize(sf::Vector2f vector);

// Rotates v by angleDegrees (clockwise on screen, y pointing down).
sf::Vector2f rotateDegrees(sf::Vector2f v, float angleDegrees);

inline float dot(sf::Vector2f a, sf::Vector2f b)
{
    return a.x * b.x + a.y * b.y;
}

// Seconds until a point at `at` moving with `velocity` (pixels a second)
// leaves the box from (0, 0) to `size`, or `limit` if it stays that long;
// never below 0.
float timeInField(sf::Vector2f at, sf::Vector2f velocity, sf::Vector2f size, float limit);
