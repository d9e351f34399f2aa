/*
 * Checks how a player earns points for staying alive: one point per interval, with the interval
 * shrinking when a point falls in a whole second that is a multiple of fifteen. Most tests set the
 * component's public fields and call update() directly with chosen time steps; the test of a dead
 * player goes through the shared UpdateManager instead. Respawn must put both the score and the
 * pace back to their starting values.
 */
#include "gameplay/ScoreComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/UpdateManager.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"

#include <gtest/gtest.h>

namespace {

// The state before one update, the time step, and the state expected afterwards.
struct ScoreCase {
    const char* what;
    float aliveTime;
    float sincePoint;
    float pointInterval;
    float dt;
    int score;       // after one update
    float interval;  // after one update
    float sincePointAfter;
};

class ScoreUpdate : public ::testing::TestWithParam<ScoreCase> { };

}  // namespace

TEST(ScoreComponent, StartsAtZeroWithAOneSecondInterval)
{
    ScoreComponent score(std::make_shared<GameObject>("Player", 0x6));
    EXPECT_EQ(score.score, 0);
    EXPECT_EQ(score.aliveTime, 0.f);
    EXPECT_EQ(score.sincePoint, 0.f);
    EXPECT_EQ(score.pointInterval, 1.f);
    EXPECT_EQ(score.speedUpEvery, 15);
    EXPECT_EQ(score.speedUpFactor, 0.875f);
}

TEST_P(ScoreUpdate, OnePointPerIntervalShrinkingOnMultiplesOfFifteen)
{
    const ScoreCase c = GetParam();
    ScoreComponent score(std::make_shared<GameObject>("Player", 0x6));
    score.aliveTime = c.aliveTime;
    score.sincePoint = c.sincePoint;
    score.pointInterval = c.pointInterval;
    score.update(c.dt);
    // Exact comparison works because most inputs are sums of powers of two, and the 0.01 case
    // computes its expected value with the same multiplication.
    EXPECT_EQ(score.score, c.score) << c.what;
    EXPECT_EQ(score.pointInterval, c.interval) << c.what;
    EXPECT_EQ(score.sincePoint, c.sincePointAfter) << c.what;
    EXPECT_EQ(score.aliveTime, c.aliveTime + c.dt) << c.what;
}

// At 14.5 s a step of 0.5 fills the interval and lands on second 15, so the interval becomes
// 0.875. In the remainder case 0.5 + 0.75 makes 1.25, and the extra 0.25 is lost instead of
// counting towards the next point.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreUpdate,
    ::testing::Values(ScoreCase{"not yet", 14.25f, 0.25f, 1.f, 0.5f, 0, 1.f, 0.75f},
                      ScoreCase{"point at 14 s", 13.5f, 0.5f, 1.f, 0.5f, 1, 1.f, 0.f},
                      ScoreCase{"point at 15 s shrinks", 14.5f, 0.5f, 1.f, 0.5f, 1, 0.875f, 0.f},
                      ScoreCase{"still in second 30", 30.25f, 0.f, 0.25f, 0.25f, 1, 0.21875f, 0.f},
                      ScoreCase{"second 0 never shrinks", 0.f, 0.f, 0.25f, 0.5f, 1, 0.25f, 0.f},
                      ScoreCase{"the remainder is dropped", 2.f, 0.5f, 1.f, 0.75f, 1, 1.f, 0.f},
                      ScoreCase{"at the floor still shrinks", 15.f, 0.f, 0.01f, 0.0625f, 1, 0.01f * 0.875f, 0.f},
                      ScoreCase{"below the floor stays", 15.f, 0.f, 0.009f, 0.0625f, 1, 0.009f, 0.f}));

TEST(ScoreComponent, FifteenthPointShrinksTheIntervalAtOnceOrAtTheNextPoint)
{
    ScoreComponent score(std::make_shared<GameObject>("Player", 0x6));
    // This step has no exact float value, so sixty of them may fall just short of a second and a
    // point may need a 61st update. Over 15 points that adds at most about 0.25 s, hence the
    // tolerance of 0.3.
    const float dt = 1.f / 60.f;
    while (score.score < 15)
        score.update(dt);
    EXPECT_NEAR(score.aliveTime, 15.f, 0.3f);
    if (score.aliveTime >= 15.f) {
        EXPECT_EQ(score.pointInterval, 0.875f);
    } else {
        // Just below 15 s the whole second is still 14, so shrinking waits for the 16th point,
        // which falls in second 15.
        EXPECT_EQ(score.pointInterval, 1.f);
        while (score.score < 16)
            score.update(dt);
        EXPECT_EQ(score.pointInterval, 0.875f);
        EXPECT_NEAR(score.aliveTime, 16.f, 0.3f);
    }
}

TEST(ScoreComponent, TwoPointsInTheSameFifteenthSecondShrinkTwice)
{
    ScoreComponent score(std::make_shared<GameObject>("Player", 0x6));
    score.aliveTime = 30.f;
    score.pointInterval = 0.25f;
    // The first update reaches 30.25 s and cuts the interval to 0.21875; the second reaches 30.5
    // s, still second 30, and cuts it to 0.19140625.
    score.update(0.25f);
    score.update(0.25f);
    EXPECT_EQ(score.score, 2);
    EXPECT_EQ(score.pointInterval, 0.25f * 0.875f * 0.875f);
}

TEST(ScoreComponent, ADeadPlayersScoreStandsStill)
{
    resetRegistries();
    auto player = buildPlayer({100.f, 100.f});
    auto score = player->getComponent<ScoreComponent>();
    player->setActive(true);
    for (int i = 0; i < 150; ++i)
        UpdateManager::instance()->update(0.02f);
    const int points = score->score;
    const float alive = score->aliveTime;
    // 150 steps of 0.02 make 3 s, but rounding may hold back the third point.
    EXPECT_GE(points, 2);
    player->setActive(false);
    for (int i = 0; i < 150; ++i)
        UpdateManager::instance()->update(0.02f);
    EXPECT_EQ(score->score, points);
    EXPECT_EQ(score->aliveTime, alive);
    resetRegistries();
}

// A second match must not inherit the first one's pace: after a long survival
// the interval has shrunk, and respawn brings back the first interval.
TEST(ScoreComponent, RespawnStartsThePaceAfresh)
{
    ScoreComponent score(std::make_shared<GameObject>("Player", 0x6));
    for (int frame = 0; frame < 40 * 60; ++frame)
        score.update(1.f / 60.f);
    ASSERT_LT(score.pointInterval, 1.f);
    // Gives respawn() a part-filled interval to clear, whatever the loop left behind.
    score.sincePoint = 0.3f;

    score.respawn();

    EXPECT_EQ(score.score, 0);
    EXPECT_EQ(score.aliveTime, 0.f);
    EXPECT_EQ(score.sincePoint, 0.f);
    EXPECT_EQ(score.pointInterval, 1.f);
    // The first point of the new match comes after a whole second again.
    for (int frame = 0; frame < 59; ++frame)
        score.update(1.f / 60.f);
    EXPECT_EQ(score.score, 0);
    // Two frames' worth takes the total clearly past one second, so rounding cannot delay the
    // point.
    score.update(2.f / 60.f);
    EXPECT_EQ(score.score, 1);
}
