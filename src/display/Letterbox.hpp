#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

// Fits a scene of `scene` units into a window of `window` pixels: scaled
// uniformly as large as it fits, centred, with black bars on the two sides
// where the aspect ratios differ. The picture keeps whole pixels, so the bars
// of both sides differ by one pixel at most.

// The window pixels the scene covers. An empty window or scene gives an
// empty rectangle.
sf::IntRect letterboxPixels(sf::Vector2u window, sf::Vector2f scene);

// A view that shows the whole scene, (0, 0) at its top-left corner, in the
// pixels above. Drawing and mouse mapping both go through it.
sf::View letterboxView(sf::Vector2u window, sf::Vector2f scene);
