/*
 * Sorts boxes into square cells with a counting sort: one pass counts the boxes of each cell, a
 * running sum turns the counts into start offsets, and a second pass writes the edges there. The
 * grid spans all boxes grown by the margin. One more run after the last cell holds every box once;
 * all() returns it, and near() falls back on it for a point outside the grid.
 */
#include "objects/CoverGrid.hpp"

#include <algorithm>
#include <cmath>

namespace {

CoverGrid::Box edgesOf(const sf::FloatRect& box, std::uint32_t index)
{
    return {box.left, box.top, box.left + box.width, box.top + box.height, index};
}

}  // namespace

void CoverGrid::build(const std::vector<sf::FloatRect>& boxes, float reach)
{
    starts.clear();
    entries.clear();
    listing.clear();
    columns = 0;
    rows = 0;
    reachPixels = reach;
    if (boxes.empty()) {
        // With no columns or rows, near() always ends in all(), which finds fewer than two starts
        // and returns an empty run.
        starts.push_back(0);
        return;
    }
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
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Counted first, then filled: each cell's run in place, in box order.
    std::vector<std::uint32_t> counts(cells + 1, 0);
    // Both passes must visit the same cells, or the fill would run into the next cell's entries.
    // The clamps matter at the far edge: a lone box 22 wide with reach 4 spans 32 pixels with its
    // margins, so there is one column, yet floor(32 / 32) is 1 and has to come down to 0.
    const auto forCells = [&](const sf::FloatRect& box, auto&& visit) {
        const int x0 = std::max(0, static_cast<int>(std::floor((box.left - margin - left) / cellSize)));
        const int y0 = std::max(0, static_cast<int>(std::floor((box.top - margin - top) / cellSize)));
        const int x1 = std::min(columns - 1,
                                static_cast<int>(std::floor((box.left + box.width + margin - left) / cellSize)));
        const int y1 = std::min(rows - 1,
                                static_cast<int>(std::floor((box.top + box.height + margin - top) / cellSize)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x));
    };
    for (const sf::FloatRect& box : boxes)
        forCells(box, [&counts](std::size_t cell) { ++counts[cell]; });
    counts[cells] = static_cast<std::uint32_t>(boxes.size());
    starts.assign(cells + 2, 0);
    for (std::size_t c = 0; c <= cells; ++c)
        starts[c + 1] = starts[c] + counts[c];
    entries.resize(starts[cells + 1]);
    listing.assign((cells + 63) / 64, 0);
    for (std::size_t c = 0; c < cells; ++c) {
        if (counts[c] != 0)
            listing[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    // Write positions, advanced apart from starts, which queries still need. For two boxes and
    // cell counts 2, 0, 1, starts is 0, 2, 2, 3, 5 and the full list begins at 3.
    std::vector<std::uint32_t> filled(starts.begin(), starts.end() - 1);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const Box edges = edgesOf(boxes[i], i);
        forCells(boxes[i], [&](std::size_t cell) { entries[filled[cell]++] = edges; });
        entries[filled[cells]++] = edges;
    }
}

CoverGrid::Boxes CoverGrid::all() const
{
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Also covers a grid that was never built, whose starts is empty.
    if (starts.size() < cells + 2)
        return {};
    return {entries.data() + starts[cells], entries.data() + starts[cells + 1]};
}
