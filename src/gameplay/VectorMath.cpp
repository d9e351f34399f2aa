/*
 * Small vector helpers without state: unit length, rotation, and the time left before a moving
 * point leaves a box.
 */
#include "gameplay/VectorMath.hpp"

#include "core/MathConstants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

sf::Vector2f normalize(sf::Vector2f vector)
{
    const float squaredLength = vector.x * vector.x + vector.y * vector.y;
    // Same as "the squared length truncates to 0 or 1" (it is never negative),
    // without the undefined float-to-int conversion of huge or NaN values.
    if (squaredLength < 2.f)
        return vector;

    std::uint32_t bits = 0;
    std::memcpy(&bits, &squaredLength, sizeof bits);
    // Halves the exponent through the float's bits for a rough 1/sqrt, which the Newton steps
    // below refine. For (3, 4) the squared length is 25, q ends near 0.2 and the result near (0.6,
    // 0.8).
    bits = 0x5F3759DFu - (bits >> 1);
    float q = 0.f;
    std::memcpy(&q, &bits, sizeof q);
    for (int i = 0; i < 3; ++i)
        q = q * (1.5f - 0.5f * squaredLength * q * q);
    return {vector.x * q, vector.y * q};
}

sf::Vector2f rotateDegrees(sf::Vector2f v, float angleDegrees)
{
    const float radians = angleDegrees * pi / 180.f;
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

float timeInField(sf::Vector2f at, sf::Vector2f velocity, sf::Vector2f size, float limit)
{
    // Only the edge ahead on each axis can shorten the time, and a zero component is never divided
    // by. At x = 90 of 100, moving 20 a second, that axis gives 0.5 s.
    float until = limit;
    if (velocity.x > 0.f)
        until = std::min(until, (size.x - at.x) / velocity.x);
    else if (velocity.x < 0.f)
        until = std::min(until, -at.x / velocity.x);
    if (velocity.y > 0.f)
        until = std::min(until, (size.y - at.y) / velocity.y);
    else if (velocity.y < 0.f)
        until = std::min(until, -at.y / velocity.y);
    return std::max(until, 0.f);
}
