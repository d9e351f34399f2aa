#include "core/GameRandom.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

// The game's generator must hand out exactly what the C library's rand()
// does, or every stored match hash and the spawners' rhythm would change.
TEST(GameRandom, GivesTheSequenceOfTheCLibrarysRand)
{
    // 0 is taken as 1; seeds at and past the signed limit take the signed path of the seeding.
    const unsigned seeds[] = {0u, 1u, 2u, 3u, 77u, 12345u, 20261220u, 2147483647u, 2147483648u, 4000000000u, UINT_MAX};
    for (const unsigned seed : seeds) {
        GameRandom random;
        random.seed(seed);
        std::srand(seed);
        for (int i = 0; i < 2000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(random.next(), expected) << "seed " << seed << ", draw " << i;
        }
    }
    static_assert(GameRandom::maxValue == RAND_MAX);
}

TEST(GameRandom, StartsAsTheUnseededRand)
{
    // rand() without srand() behaves as after srand(1).
    GameRandom fresh;
    std::srand(1);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(fresh.next(), std::rand()) << "draw " << i;
}

TEST(GameRandom, ARestoredStateRepeatsTheDrawsAfterIt)
{
    GameRandom random;
    random.seed(99);
    for (int i = 0; i < 45; ++i)  // the front pointer somewhere inside the table
        random.next();
    const GameRandom::State saved = random.state();
    int first[100];
    for (int& value : first)
        value = random.next();

    GameRandom other;
    ASSERT_TRUE(other.restore(saved));
    EXPECT_EQ(other.state(), saved);
    for (const int value : first)
        EXPECT_EQ(other.next(), value);
}

TEST(GameRandom, RefusesAStateWithTheFrontOutsideTheTable)
{
    GameRandom random;
    const GameRandom::State before = random.state();
    GameRandom::State broken = before;
    broken.front = GameRandom::degree;
    EXPECT_FALSE(random.restore(broken));
    EXPECT_EQ(random.state(), before);
}
