#pragma once

#include <SFML/Graphics/Color.hpp>

// The four looks of the barrage, one for each family of firing patterns, so a
// player can read a volley: straight shots (line, multi-line, wave), sweeping
// shots (sweep, multi-sweep, spiral), aimed shots and scattered shots. The
// order is the order of the cells in the bullet image.
enum class BulletFamily : int { Straight = 0, Sweep = 1, Aimed = 2, Scatter = 3 };

constexpr int bulletFamilyCount = 4;

// The family a spawner pattern id fires in (unknown ids are straight).
BulletFamily bulletFamilyOf(int pattern);
// The family's colour for its trails, tells and sparks.
sf::Color bulletFamilyColour(BulletFamily family);
