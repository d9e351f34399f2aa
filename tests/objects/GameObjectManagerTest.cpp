/*
 * Drives the manager singleton through adding, removing and clearing cover and reads the cover
 * grid back along the way, so a stale grid shows as a wrong box count, index or reach. The
 * singleton outlives the test, which is why it is cleared both at the start and at the end.
 */
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

std::size_t boxesInGrid()
{
    const CoverGrid::Boxes all = GameObjectManager::instance()->coverGrid().all();
    return static_cast<std::size_t>(all.end() - all.begin());
}

}  // namespace

// The grid is built when read, not for every box a map adds; every change
// to the cover or the bullets' reach still shows at the next read.
TEST(GameObjectManagerCover, TheGridFollowsEveryChangeToTheCover)
{
    GameObjectManager& objects = *GameObjectManager::instance();
    objects.clear();
    std::vector<std::shared_ptr<GameObject>> blocks;
    for (float x : {0.f, 100.f, 200.f}) {
        blocks.push_back(std::make_shared<GameObject>("Blocker", 0, sf::Vector2f(x, 0.f)));
        objects.add(blocks.back());
        objects.addCover(blocks.back().get(), sf::FloatRect(x, 0.f, 40.f, 40.f));
    }
    EXPECT_EQ(boxesInGrid(), 3u);
    // The point lies inside the second box, which spans 100 to 140 in x and 0 to 40 in y; index 1
    // is its place in the order of the addCover calls.
    EXPECT_EQ(objects.coverGrid().near({120.f, 20.f}).begin()->index, 1u);

    blocks.push_back(std::make_shared<GameObject>("Blocker", 0, sf::Vector2f(0.f, 500.f)));
    objects.add(blocks.back());
    objects.addCover(blocks.back().get(), sf::FloatRect(0.f, 500.f, 40.f, 40.f));
    EXPECT_EQ(boxesInGrid(), 4u);
    EXPECT_EQ(objects.coverGrid().near({20.f, 520.f}).begin()->index, 3u);

    objects.coverBulletsOf(20.f);
    EXPECT_EQ(objects.coverGrid().reach(), 20.f);

    objects.remove(std::unordered_set<const GameObject*>{blocks[0].get()});
    EXPECT_EQ(boxesInGrid(), 3u);

    objects.clear();
    EXPECT_EQ(boxesInGrid(), 0u);
    EXPECT_EQ(objects.coverGrid().reach(), 0.f);
}
