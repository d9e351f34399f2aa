#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

// A uniform grid over a map's static boxes, so a point is tested against the
// boxes near it and not every box: each cell lists, in ascending order, the
// boxes that come within `reach` of it, built for the largest radius the
// queries have. A circle of radius up to reach whose centre is in a cell can
// touch only boxes of that cell's list, met in the order of the box list.
// The lists lie one after the other in one array, each box as its edges.
class CoverGrid {
public:
    static constexpr float cellSize = 32.f;  // pixels

    // A box as a query reads it: its edges (right = left + width, bottom =
    // top + height) and its index in the list the grid was built from.
    struct Box {
        float left;
        float top;
        float right;
        float bottom;
        std::uint32_t index;
    };
    // A run of boxes, in ascending index.
    struct Boxes {
        const Box* first = nullptr;
        const Box* last = nullptr;
        const Box* begin() const { return first; }
        const Box* end() const { return last; }
        bool empty() const { return first == last; }
    };

    // `reach`: the largest radius a query may have, in pixels.
    void build(const std::vector<sf::FloatRect>& boxes, float reach);
    float reach() const { return reachPixels; }
    // The boxes that may come within reach of `point`; every box for a point
    // outside the grid. Inline: every bullet asks it every step.
    Boxes near(sf::Vector2f point) const
    {
        const float x = (point.x - origin.x) / cellSize;
        const float y = (point.y - origin.y) / cellSize;
        // Outside, or not a number: the whole list, as without a grid.
        if (!(x >= 0.f && y >= 0.f && x < static_cast<float>(columns) && y < static_cast<float>(rows)))
            return all();
        // In range of int: below columns and rows.
        const std::size_t cell = static_cast<std::size_t>(static_cast<int>(y)) * static_cast<std::size_t>(columns)
            + static_cast<std::size_t>(static_cast<int>(x));
        if ((listing[cell / 64] >> (cell % 64) & 1) == 0)
            return {};
        return {entries.data() + starts[cell], entries.data() + starts[cell + 1]};
    }
    // Every box, in list order.
    Boxes all() const;

private:
    sf::Vector2f origin;
    int columns = 0;
    int rows = 0;
    float reachPixels = 0.f;
    // Cell c's boxes are entries[starts[c]] up to entries[starts[c + 1]];
    // every box follows the last cell's, from entries[starts[cells]].
    std::vector<std::uint32_t> starts;
    // Bit c set when cell c lists a box: most of a map is open floor, and a
    // point there is settled by this small array (a few cache lines for a
    // whole map, which stay near) without reading `starts`.
    std::vector<std::uint64_t> listing;
    std::vector<Box> entries;
};
