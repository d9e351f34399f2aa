#include "display/Letterbox.hpp"

#include <algorithm>
#include <cmath>

sf::IntRect letterboxPixels(sf::Vector2u window, sf::Vector2f scene)
{
    if (window.x == 0 || window.y == 0 || !(scene.x > 0.f) || !(scene.y > 0.f))
        return {};
    const double width = window.x;
    const double height = window.y;
    const double scale = std::min(width / scene.x, height / scene.y);
    // The side that fits exactly is the whole window; rounding never makes
    // the other one overflow it.
    const int coveredWidth = std::min(static_cast<int>(window.x), static_cast<int>(std::lround(scene.x * scale)));
    const int coveredHeight = std::min(static_cast<int>(window.y), static_cast<int>(std::lround(scene.y * scale)));
    return {(static_cast<int>(window.x) - coveredWidth) / 2, (static_cast<int>(window.y) - coveredHeight) / 2,
            coveredWidth, coveredHeight};
}

sf::View letterboxView(sf::Vector2u window, sf::Vector2f scene)
{
    sf::View view(sf::FloatRect(0.f, 0.f, scene.x, scene.y));
    const sf::IntRect pixels = letterboxPixels(window, scene);
    if (pixels.width <= 0 || pixels.height <= 0)
        return view;
    const float width = static_cast<float>(window.x);
    const float height = static_cast<float>(window.y);
    view.setViewport(sf::FloatRect(static_cast<float>(pixels.left) / width, static_cast<float>(pixels.top) / height,
                                   static_cast<float>(pixels.width) / width,
                                   static_cast<float>(pixels.height) / height));
    return view;
}
