#include "objects/CoverGrid.hpp"

#include <algorithm>
#include <cmath>

void CoverGrid::build(const std::vector<sf::FloatRect>& boxes)
{
    cells.clear();
    every.clear();
    columns = 0;
    rows = 0;
    if (boxes.empty())
        return;
    // A pixel more than the reach, so rounding at a cell's edge never drops a box.
    const float margin = reach + 1.f;
    float left = boxes.front().left;
    float top = boxes.front().top;
    float right = left;
    float bottom = top;
    for (const sf::FloatRect& box : boxes) {
        left = std::min(left, box.left - margin);
        top = std::min(top, box.top - margin);
        right = std::max(right, box.left + box.width + margin);
        bottom = std::max(bottom, box.top + box.height + margin);
    }
    origin = {left, top};
    columns = static_cast<int>(std::ceil((right - left) / cellSize));
    rows = static_cast<int>(std::ceil((bottom - top) / cellSize));
    cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), {});
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const sf::FloatRect& box = boxes[i];
        every.push_back(i);
        const int x0 = std::max(0, static_cast<int>(std::floor((box.left - margin - left) / cellSize)));
        const int y0 = std::max(0, static_cast<int>(std::floor((box.top - margin - top) / cellSize)));
        const int x1 = std::min(columns - 1,
                                static_cast<int>(std::floor((box.left + box.width + margin - left) / cellSize)));
        const int y1 = std::min(rows - 1,
                                static_cast<int>(std::floor((box.top + box.height + margin - top) / cellSize)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)]
                    .push_back(i);
    }
}

const std::vector<std::uint32_t>& CoverGrid::near(sf::Vector2f point) const
{
    const float x = (point.x - origin.x) / cellSize;
    const float y = (point.y - origin.y) / cellSize;
    // Outside, or not a number: the whole list, as without a grid.
    if (!(x >= 0.f && y >= 0.f && x < static_cast<float>(columns) && y < static_cast<float>(rows)))
        return every;
    return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
}
