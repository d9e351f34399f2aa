/*
 * Drives a spawner on a scene built in code, by calling fire(id) for one pattern or
 * update(seconds) for its two timers, and reads the outcome from the registry: each bullet's state
 * and launch direction, and the pool index nextBullet. Scenes are built in a fixed order: bullets,
 * spawner, component initialization, activation. Where chance is involved, a test seeds the shared
 * generator, draws the number itself and seeds again, so the spawner gets that same number.
 * Building a spawner draws too, so the point at which a test seeds matters.
 */
#include "gameplay/SpawnerController.hpp"
#include "core/GameRandom.hpp"
#include "gameplay/ProjectileController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

const sf::Vector2f spawnerPosition(400.f, 300.f);

// The registries are process-wide singletons, so they are emptied on both sides of each test;
// leftover bullets would shift the pool indices the tests rely on.
class Spawner : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }

    // A pool of `bullets`, then a spawner facing `facing` with the given fan.
    SpawnerController& build(int bullets, sf::Vector2f facing = {1.f, 0.f}, float fullAngle = 90.f)
    {
        for (int i = 0; i < bullets; ++i)
            buildBullet();
        spawnerObject = buildSpawner(spawnerPosition, facing, fullAngle);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(initAllComponents());
        spawnerObject->setActive(true);
        // The reference owns nothing; the fixture's spawnerObject holds on to the object while a
        // test uses it.
        return *spawnerObject->getComponent<SpawnerController>();
    }

    static GameObjectManager& registry() { return *GameObjectManager::instance(); }
    static ProjectileController& projectile(std::size_t index)
    {
        // at() throws on an index outside the pool, which gtest reports as a failure instead of
        // reading past the end.
        return *registry().bullets.at(index)->getComponent<ProjectileController>();
    }
    // The launch direction of a pooled bullet as an angle in degrees from +x
    // (the facing of most tests), clockwise on screen.
    static double angleOf(std::size_t index)
    {
        const sf::Vector2f d = projectile(index).direction;
        // The result lies between -180 and 180. With y pointing down, (0, 1) gives 90 and (0.7071,
        // -0.7071) gives -45.
        return std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)) * 180.0 / 3.14159265358979;
    }

    std::shared_ptr<GameObject> spawnerObject;
};

}  // namespace

TEST_F(Spawner, IsBuiltFiringLineWithARandomPhase)
{
    // Seeded twice: the first draw tells the test the number, the second seeding makes the
    // constructor draw it again. A number ending in 234 becomes a phase of 2.34 s.
    GameRandom::instance()->seed(77);
    const int r = GameRandom::instance()->next();
    GameRandom::instance()->seed(77);
    SpawnerController& spawner = build(1, {0.f, 3.f}, 60.f);
    EXPECT_EQ(spawner.fireTimer, static_cast<float>(r % 1000) / 100.f);
    EXPECT_EQ(spawner.pattern, 1);
    EXPECT_EQ(spawner.fireInterval, 10.f);
    EXPECT_EQ(spawner.patternPeriod, 10.f);
    EXPECT_EQ(spawner.patternTimer, 0.f);
    EXPECT_EQ(spawner.halfAngle, 30.f);
    EXPECT_EQ(spawner.direction, sf::Vector2f(0.f, 3.f));  // stored as given
    EXPECT_EQ(spawner.speed, 0.f);
    EXPECT_FALSE(spawner.target);
    const std::vector<std::pair<int, const char*>> names = {{0, "Wave"},   {1, "Line"},      {2, "Sweep"},
                                                            {3, "Aiming"}, {4, "Multiline"}, {5, "Multisweep"},
                                                            {6, "Random"}, {7, "Spiral"},    {8, "Multispiral"}};
    // The loop below looks up just the listed ids, so the size check is what catches an extra
    // pattern.
    EXPECT_EQ(spawner.patternNames.size(), names.size());
    for (const auto& [id, name] : names)
        EXPECT_EQ(spawner.patternNames.at(id), name);
}

TEST_F(Spawner, RandomPhaseStaysWithinTenSecondsInHundredths)
{
    GameRandom::instance()->seed(3);
    for (int i = 0; i < 50; ++i) {
        // Built without a scene, since the phase is set by the constructor alone.
        SpawnerController spawner(std::make_shared<GameObject>("Spawner", 0x22), {0.f, 1.f}, 90.f);
        EXPECT_GE(spawner.fireTimer, 0.f);
        EXPECT_LE(spawner.fireTimer, 9.99f);
        // A hundredth is rarely exact as a float, so the scaled value is compared with its nearest
        // whole number within a small tolerance.
        EXPECT_NEAR(spawner.fireTimer * 100.f, std::round(spawner.fireTimer * 100.f), 1e-3f);
    }
}

TEST_F(Spawner, LinePlacesLaunchesAndActivatesOneBullet)
{
    SpawnerController& spawner = build(3, {0.f, 2.f});
    GameObject& bullet = *registry().bullets[0];
    auto body = bullet.getComponent<RigidBodyComponent>();
    // A speed set beforehand shows that this launch leaves it alone: the force is queued on the
    // body, and with no physics step in the test the velocity stays as it was.
    body->setVelocity({5.f, 5.f});
    spawner.fire(1);
    EXPECT_TRUE(bullet.isActive());
    EXPECT_EQ(bullet.getPosition(), spawnerPosition);
    // A facing of squared length 4 is normalized by the launch.
    EXPECT_EQ(projectile(0).direction.x, 0.f);
    EXPECT_NEAR(projectile(0).direction.y, 1.f, 1e-6f);
    ASSERT_EQ(body->forceCount(), 1u);
    EXPECT_NEAR(body->forceSum().y, 1000.f, 1e-3f);
    EXPECT_EQ(body->velocity(), sf::Vector2f(5.f, 5.f));
    EXPECT_EQ(registry().nextBullet, 1u);
    EXPECT_FALSE(registry().bullets[1]->isActive());
}

// A spawner timed by the map sends a re-taken bullet off from rest, as a
// fresh one; one without timing properties keeps its old speed, as above.
TEST_F(Spawner, ATimedSpawnerLaunchesARetakenBulletFromRest)
{
    buildBullet();
    // The scene is put together by hand here because build() takes no timing.
    SpawnerTiming timing;
    timing.launchFromRest = true;
    spawnerObject = buildSpawner(spawnerPosition, {0.f, 1.f}, 90.f, timing);
    ASSERT_TRUE(initAllComponents());
    spawnerObject->setActive(true);
    auto body = registry().bullets[0]->getComponent<RigidBodyComponent>();
    body->setVelocity({0.f, -300.f});  // as it left the field last time
    spawnerObject->getComponent<SpawnerController>()->fire(1);
    EXPECT_TRUE(registry().bullets[0]->isActive());
    EXPECT_EQ(body->velocity(), sf::Vector2f(0.f, 0.f));
    ASSERT_EQ(body->forceCount(), 1u);
    EXPECT_NEAR(body->forceSum().y, 1000.f, 1e-3f);
}

struct AngleCase {
    const char* what;
    int pattern;
    float patternTimer;
    std::vector<double> degrees;  // one per bullet, in pool order
};

// Joins the fixture with gtest's parameter interface, so the cases can use build() and angleOf().
class PatternAngles : public Spawner, public ::testing::WithParamInterface<AngleCase> { };

// Fan of 90 degrees, period 10 s.
TEST_P(PatternAngles, AimRelativeToTheFacing)
{
    const AngleCase c = GetParam();
    // The largest case fires four bullets; the fifth stays behind so that the last check can show
    // that no extra one was launched.
    SpawnerController& spawner = build(5);
    spawner.patternTimer = c.patternTimer;
    spawner.fire(c.pattern);
    // Must stop the test on a mismatch, as the expected count is used as an index below.
    ASSERT_EQ(registry().nextBullet, c.degrees.size()) << c.what;
    for (std::size_t i = 0; i < c.degrees.size(); ++i) {
        EXPECT_NEAR(angleOf(i), c.degrees[i], 1e-3) << c.what << " bullet " << i;
        EXPECT_TRUE(registry().bullets[i]->isActive());
        EXPECT_EQ(registry().bullets[i]->getPosition(), spawnerPosition);
    }
    EXPECT_FALSE(registry().bullets[c.degrees.size()]->isActive());
}

// The fan reaches 45 degrees to either side. Wave swings over it and back in one period: -45 at 0
// s, 0 at 2.5 s, 45 at 5 s, 0 again at 7.5 s. Sweep is at -45 at 0 s and has come to the middle at
// 5 s. Multiline spaces its bullets a quarter of the fan apart, 90 / 4 = 22.5.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternAngles,
    ::testing::Values(AngleCase{"Wave t=0", 0, 0.f, {-45.0}}, AngleCase{"Wave t=5", 0, 5.f, {45.0}},
                      AngleCase{"Wave t=7.5", 0, 7.5f, {0.0}}, AngleCase{"Wave t=2.5", 0, 2.5f, {0.0}},
                      AngleCase{"Line", 1, 3.f, {0.0}}, AngleCase{"Sweep t=5", 2, 5.f, {0.0}},
                      AngleCase{"Sweep t=0", 2, 0.f, {-45.0}}, AngleCase{"Multiline", 4, 1.f, {-22.5, 0.0, 22.5}},
                      AngleCase{"Multisweep t=5", 5, 5.f, {0.0, -22.5, 22.5}},
                      AngleCase{"Spiral t=2.5", 7, 2.5f, {45.0}},
                      AngleCase{"Multispiral t=2.5", 8, 2.5f, {45.0, 45.0, 45.0, 45.0}}));

TEST_F(Spawner, RandomPicksWholeDegreesAcrossTheFan)
{
    SpawnerController& spawner = build(4);
    GameRandom::instance()->seed(12345);
    std::set<long> seen;
    for (int i = 0; i < 3000; ++i) {
        spawner.fire(6);
        // Index of the bullet just fired. If nextBullet has wrapped to 0, the unsigned subtraction
        // gives the type's largest value, whose remainder by 4 is 3, the last bullet. This works
        // because the pool size is a power of two; a pool of 3 would give the wrong index.
        const double degrees = angleOf((registry().nextBullet - 1u) % 4u);
        const long whole = std::lround(degrees);
        EXPECT_NEAR(degrees, static_cast<double>(whole), 1e-3);
        seen.insert(whole);
    }
    // The fan is half open: -45 up to 44 makes 90 whole degrees, and 45 itself does not come up.
    // With 3000 draws each degree is expected about 33 times.
    EXPECT_EQ(*seen.begin(), -45);
    EXPECT_EQ(*seen.rbegin(), 44);
    EXPECT_EQ(seen.size(), 90u);
}

TEST_F(Spawner, RandomWithAFanBelowOneDegreeFiresStraight)
{
    for (const float fan : {0.f, 0.5f, -10.f}) {
        // Each fan starts with a fresh pool, so that bullet 0 is the one fired in this round.
        resetRegistries();
        SpawnerController& spawner = build(1, {0.f, 1.f}, fan);
        // Seeded after build(), whose spawner draws its phase. If fire() draws nothing, the
        // generator's next number is still the first of the sequence.
        GameRandom::instance()->seed(9);
        const int next = GameRandom::instance()->next();
        GameRandom::instance()->seed(9);
        spawner.fire(6);
        EXPECT_EQ(projectile(0).direction, sf::Vector2f(0.f, 1.f)) << fan;
        EXPECT_EQ(GameRandom::instance()->next(), next) << "no number drawn for fan " << fan;
    }
}

TEST_F(Spawner, AimingFiresAtItsTargetAndPicksOneWhenItHasNone)
{
    // An offset of (300, 400) is 500 long, hence the expected direction (0.6, 0.8).
    buildPlayer(spawnerPosition + sf::Vector2f(300.f, 400.f));
    SpawnerController& spawner = build(2);
    spawner.fire(3);
    ASSERT_TRUE(spawner.target);
    EXPECT_EQ(spawner.target, registry().players[0]);
    EXPECT_NEAR(projectile(0).direction.x, 0.6f, 1e-5f);
    EXPECT_NEAR(projectile(0).direction.y, 0.8f, 1e-5f);
}

TEST_F(Spawner, AimingWithoutPlayersFiresNothing)
{
    SpawnerController& spawner = build(2);
    spawner.fire(3);
    EXPECT_FALSE(spawner.target);
    EXPECT_EQ(registry().nextBullet, 0u);
    EXPECT_FALSE(registry().bullets[0]->isActive());

    // The same at a pattern switch into Aiming.
    spawner.patternTimer = 9.99f;
    spawner.fireTimer = 0.f;
    // Each round pushes the pattern timer over its 10 s period to force a new draw, until Aiming
    // comes up. At one chance in eight, 200 rounds are ample, and their 4 s in total stay below
    // the fire interval, so no volley is due.
    for (int i = 0; i < 200 && spawner.pattern != 3; ++i) {
        spawner.patternTimer = 9.99f;
        spawner.update(0.02f);
    }
    ASSERT_EQ(spawner.pattern, 3);
    EXPECT_FALSE(spawner.target);
}

TEST_F(Spawner, EmptyPoolFiresNothing)
{
    SpawnerController& spawner = build(0);
    // Runs through all nine patterns, as each of them has to cope with a pool that has no bullet
    // to take.
    for (int id = 0; id <= 8; ++id)
        spawner.fire(id);
    EXPECT_EQ(registry().nextBullet, 0u);
}

TEST_F(Spawner, PoolWrapsAroundAndRetakesABulletInFlight)
{
    SpawnerController& spawner = build(3);
    spawner.fire(4);  // bullets 0, 1, 2
    GameObject& first = *registry().bullets[0];
    // Moved away so that the return to the spawner's position is visible. Its angle changes as
    // well: Multiline sent it off at -22.5 degrees, Line sends it at 0.
    first.setPosition(900.f, 900.f);
    spawner.fire(1);
    EXPECT_EQ(registry().nextBullet, 1u);
    EXPECT_TRUE(first.isActive());
    EXPECT_EQ(first.getPosition(), spawnerPosition);
    EXPECT_NEAR(angleOf(0), 0.0, 1e-6);
}

TEST_F(Spawner, PatternSwitchDrawsANewPatternAndKeepsTheRemainder)
{
    SpawnerController& spawner = build(1);
    spawner.fireTimer = 0.f;
    spawner.patternTimer = 9.995f;
    GameRandom::instance()->seed(4242);
    // The remainder by 8 covers ids 0 to 7, so Multispiral, id 8, is not among the patterns a
    // switch draws.
    const int expected = GameRandom::instance()->next() % 8;
    GameRandom::instance()->seed(4242);
    spawner.update(0.01f);
    EXPECT_EQ(spawner.pattern, expected);
    // 9.995 + 0.01 passes the period of 10 by 0.005, and that excess is carried over so that
    // switches do not drift.
    EXPECT_NEAR(spawner.patternTimer, 0.005f, 1e-5f);
    EXPECT_EQ(registry().nextBullet, 0u);
}

TEST_F(Spawner, FirstFiringComesAfterTheRestOfTheInterval)
{
    SpawnerController& spawner = build(2);
    // Four steps of 0.5 s bring the timer to 9.5 and the fifth to exactly 10. Halves are exact in
    // floats, so the timer can be compared with 0 afterwards.
    spawner.fireTimer = 7.5f;
    for (int i = 0; i < 4; ++i) {
        spawner.update(0.5f);
        EXPECT_EQ(registry().nextBullet, 0u) << i;
    }
    spawner.update(0.5f);  // 2.5 s after activation
    EXPECT_EQ(registry().nextBullet, 1u);
    EXPECT_EQ(spawner.fireTimer, 0.f);
    EXPECT_TRUE(registry().bullets[0]->isActive());
}

TEST_F(Spawner, InactiveSpawnerNeitherFiresNorSwitches)
{
    SpawnerController& spawner = build(2);
    spawner.fireTimer = 9.99f;
    // Both timers are within 0.5 s of their limits, so an update that reached the spawner would
    // show at once.
    spawner.patternTimer = 9.99f;
    spawnerObject->setActive(false);
    UpdateManager::instance()->update(0.5f);
    EXPECT_EQ(registry().nextBullet, 0u);
    EXPECT_EQ(spawner.fireTimer, 9.99f);
    EXPECT_EQ(spawner.patternTimer, 9.99f);
    EXPECT_EQ(spawner.pattern, 1);

    // Otherwise the next update would also switch patterns, perhaps to Aiming, which fires nothing
    // without players.
    spawner.patternTimer = 0.f;  // keep Line
    spawnerObject->setActive(true);
    UpdateManager::instance()->update(0.5f);
    EXPECT_EQ(registry().nextBullet, 1u);
}

TEST_F(Spawner, EverySpawnerSharesTheRegistrysTableOfThePool)
{
    build(3);
    auto second = buildSpawner(spawnerPosition, {0.f, 1.f}, 90.f);
    ASSERT_TRUE(initAllComponents());
    const auto& table = registry().shotTable<ProjectileController>();
    ASSERT_EQ(table.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].bullet, registry().bullets[i].get());
        EXPECT_EQ(table[i].projectile, &projectile(i));
    }
    // One table, not a copy per spawner: it is not rebuilt while the pool stays.
    EXPECT_EQ(&registry().shotTable<ProjectileController>(), &table);
    // The same data pointer means that the rows were not reallocated between the calls either.
    EXPECT_EQ(registry().shotTable<ProjectileController>().data(), table.data());
    second->getComponent<SpawnerController>()->fire(1);
    EXPECT_TRUE(registry().bullets[0]->isActive());
}

TEST_F(Spawner, BulletsAddedAfterInitAreStillLaunched)
{
    SpawnerController& spawner = build(1);
    buildBullet();
    ASSERT_TRUE(initAllComponents());  // gives the new bullet its body, not the spawner a new cache
    // Three shots from a pool of two: bullet 1 is taken once, hence its single force, and bullet 0
    // twice.
    spawner.fire(4);                   // bullets 0, 1, 0
    EXPECT_TRUE(registry().bullets[1]->isActive());
    EXPECT_EQ(registry().bullets[1]->getComponent<RigidBodyComponent>()->forceCount(), 1u);
}
