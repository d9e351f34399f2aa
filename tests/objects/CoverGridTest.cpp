/*
 * Checks the cover grid against a plain search through the box list: each box that a circle
 * touches must be in the grid's list for its centre, in list order. Random scenes compare both
 * ways for many points, and fixed ones cover empty grids, rebuilding and points outside. The reach
 * given to build() bounds the radius for which a cell's list is complete.
 */
#include "objects/CoverGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Whether a circle at `centre` of radius r touches the box, as the bullets test it.
bool touches(const sf::FloatRect& box, sf::Vector2f centre, float r)
{
    // Clamping the centre to the box gives its nearest point. The strict comparison leaves out
    // mere contact: a box ending at x = 10, a centre at 13 and r = 3 give 9 > 9, so no touch.
    const float qx = std::min(std::max(centre.x, box.left), box.left + box.width);
    const float qy = std::min(std::max(centre.y, box.top), box.top + box.height);
    const float dx = centre.x - qx;
    const float dy = centre.y - qy;
    return r * r > dx * dx + dy * dy;
}

}  // namespace

TEST(CoverGridTest, ACellListsEveryBoxACircleInItCanTouchInListOrder)
{
    // A fixed seed repeats the same scenes, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-300.f, 2200.f);
    std::uniform_real_distribution<float> extent(0.f, 300.f);
    for (int scene = 0; scene < 20; ++scene) {
        // Grids built for small and large bullets alike.
        const float reach = scene % 2 == 0 ? 11.f : 48.f;
        // Radii stay within the reach the grid is built for.
        std::uniform_real_distribution<float> radius(0.f, reach);
        std::vector<sf::FloatRect> boxes;
        for (int i = 0; i < 40; ++i)
            boxes.emplace_back(place(random), place(random), extent(random), i % 7 == 0 ? 0.f : extent(random));
        CoverGrid grid;
        grid.build(boxes, reach);
        EXPECT_EQ(grid.reach(), reach);
        for (int k = 0; k < 4000; ++k) {
            // Points all over, beyond the boxes too, many right at a box's edge.
            sf::Vector2f centre(place(random), place(random));
            if (k % 3 == 0) {
                const sf::FloatRect& box = boxes[static_cast<std::size_t>(k) % boxes.size()];
                // Within reach of the right edge, where a list cut too short would lose the box.
                centre.x = box.left + box.width + radius(random);
            }
            const float r = radius(random);
            std::vector<std::uint32_t> every;
            for (std::uint32_t i = 0; i < boxes.size(); ++i)
                if (touches(boxes[i], centre, r))
                    every.push_back(i);
            std::vector<std::uint32_t> near;
            std::uint32_t last = 0;
            bool first = true;
            for (const CoverGrid::Box& box : grid.near(centre)) {
                const std::uint32_t i = box.index;
                // Strictly rising indices also rule out duplicates.
                ASSERT_TRUE(first || i > last) << "cell list out of order";
                first = false;
                last = i;
                // The edges as the box list gives them, to the bit.
                ASSERT_EQ(box.left, boxes[i].left);
                ASSERT_EQ(box.right, boxes[i].left + boxes[i].width);
                ASSERT_EQ(box.top, boxes[i].top);
                ASSERT_EQ(box.bottom, boxes[i].top + boxes[i].height);
                // A cell may list boxes that this circle misses, so the list is filtered before
                // comparing; it must not lack one.
                if (touches(boxes[i], centre, r))
                    near.push_back(i);
            }
            ASSERT_EQ(near, every) << "scene " << scene << " point " << centre.x << ", " << centre.y;
        }
    }
}

namespace {

std::vector<std::uint32_t> indices(CoverGrid::Boxes boxes)
{
    std::vector<std::uint32_t> result;
    for (const CoverGrid::Box& box : boxes)
        result.push_back(box.index);
    return result;
}

}  // namespace

TEST(CoverGridTest, NoBoxesNothingNear)
{
    CoverGrid grid;
    EXPECT_TRUE(grid.near({10.f, 10.f}).empty());
    EXPECT_TRUE(grid.all().empty());
    grid.build({}, 11.f);
    EXPECT_TRUE(grid.near({10.f, 10.f}).empty());
    grid.build({sf::FloatRect(0.f, 0.f, 10.f, 10.f)}, 11.f);
    EXPECT_EQ(indices(grid.near({5.f, 5.f})), (std::vector<std::uint32_t>{0}));
    // Rebuilding without boxes has to drop the earlier one.
    grid.build({}, 11.f);
    EXPECT_TRUE(grid.near({5.f, 5.f}).empty());
}

TEST(CoverGridTest, APointOutsideTheGridMeetsEveryBoxInListOrder)
{
    CoverGrid grid;
    grid.build({sf::FloatRect(0.f, 0.f, 10.f, 10.f), sf::FloatRect(500.f, 500.f, 10.f, 10.f),
                sf::FloatRect(100.f, 0.f, 10.f, 10.f)},
               11.f);
    // With no cell to look in, the grid falls back to the complete list. NaN fits no range and
    // must end there too.
    const std::vector<std::uint32_t> every{0, 1, 2};
    EXPECT_EQ(indices(grid.all()), every);
    EXPECT_EQ(indices(grid.near({-400.f, 5.f})), every);
    EXPECT_EQ(indices(grid.near({5.f, 9000.f})), every);
    EXPECT_EQ(indices(grid.near({std::nanf(""), 5.f})), every);
    // Far from every box inside the grid: nothing to test.
    EXPECT_TRUE(grid.near({300.f, 300.f}).empty());
}
