#pragma once

#include <SFML/System/Vector2.hpp>

// A copy of a circle collider's geometry for one test.
struct Circle {
    sf::Vector2f position;
    float radius = 0.f;
};
