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
    // the other one overflow it, nor vanish (a sliver of a map would then
    // skip the letterbox and be stretched over the window).
    const auto covered = [](unsigned size, double length) {
        return std::clamp(static_cast<int>(std::lround(length)), 1, static_cast<int>(size));
    };
    const int coveredWidth = covered(window.x, scene.x * scale);
    const int coveredHeight = covered(window.y, scene.y * scale);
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
