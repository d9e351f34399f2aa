#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <vector>

// A uniform grid over a map's static boxes, so a point is tested against the
// boxes near it and not every box: each cell lists, in ascending order, the
// boxes that come within `reach` of it. A circle of radius up to reach whose
// centre is in a cell can touch only boxes of that cell's list, met in the
// order of the box list.
class CoverGrid {
public:
    static constexpr float cellSize = 64.f;  // pixels
    static constexpr float reach = 48.f;     // pixels: the largest radius a query may have

    void build(const std::vector<sf::FloatRect>& boxes);
    // The boxes that may come within reach of `point`, by index into the
    // list built from; every box for a point outside the grid.
    const std::vector<std::uint32_t>& near(sf::Vector2f point) const;

private:
    sf::Vector2f origin;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> every;
};
