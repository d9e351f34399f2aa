#pragma once

#include <SFML/System/Vector2.hpp>

// Scales (x, y) to unit length with the classic fast inverse square root
// (three refinement steps). A vector whose squared length truncates to 0 or 1
// is returned unchanged, so short stick vectors keep their length.
sf::Vector2f normalize(sf::Vector2f vector);

// Rotates v by angleDegrees (clockwise on screen, y pointing down).
sf::Vector2f rotateDegrees(sf::Vector2f v, float angleDegrees);
