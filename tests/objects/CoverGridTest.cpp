#include "objects/CoverGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Whether a circle at `centre` of radius r touches the box, as the bullets test it.
bool touches(const sf::FloatRect& box, sf::Vector2f centre, float r)
{
    const float qx = std::min(std::max(centre.x, box.left), box.left + box.width);
    const float qy = std::min(std::max(centre.y, box.top), box.top + box.height);
    const float dx = centre.x - qx;
    const float dy = centre.y - qy;
    return r * r > dx * dx + dy * dy;
}

}  // namespace

TEST(CoverGridTest, ACellListsEveryBoxACircleInItCanTouchInListOrder)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-300.f, 2200.f);
    std::uniform_real_distribution<float> extent(0.f, 300.f);
    std::uniform_real_distribution<float> radius(0.f, CoverGrid::reach);
    for (int scene = 0; scene < 20; ++scene) {
        std::vector<sf::FloatRect> boxes;
        for (int i = 0; i < 40; ++i)
            boxes.emplace_back(place(random), place(random), extent(random), i % 7 == 0 ? 0.f : extent(random));
        CoverGrid grid;
        grid.build(boxes);
        for (int k = 0; k < 4000; ++k) {
            // Points all over, beyond the boxes too, many right at a box's edge.
            sf::Vector2f centre(place(random), place(random));
            if (k % 3 == 0) {
                const sf::FloatRect& box = boxes[static_cast<std::size_t>(k) % boxes.size()];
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
            for (const std::uint32_t i : grid.near(centre)) {
                ASSERT_TRUE(first || i > last) << "cell list out of order";
                first = false;
                last = i;
                if (touches(boxes[i], centre, r))
                    near.push_back(i);
            }
            ASSERT_EQ(near, every) << "scene " << scene << " point " << centre.x << ", " << centre.y;
        }
    }
}

TEST(CoverGridTest, NoBoxesNothingNear)
{
    CoverGrid grid;
    grid.build({});
    EXPECT_TRUE(grid.near({10.f, 10.f}).empty());
    grid.build({sf::FloatRect(0.f, 0.f, 10.f, 10.f)});
    EXPECT_EQ(grid.near({5.f, 5.f}), (std::vector<std::uint32_t>{0}));
    grid.build({});
    EXPECT_TRUE(grid.near({5.f, 5.f}).empty());
}
