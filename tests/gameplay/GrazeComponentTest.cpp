/*
 * Checks the points a ship earns when a bullet passes close by without hitting it. The cases fire
 * a bullet down a vertical lane at a chosen distance from the ship, let it fly past, and read the
 * graze count and bonus from the ship's score. The graze component sits on the object that
 * addVersus() creates, so that call is needed before the start even where versus is off. Later
 * cases send one bullet past twice, give it an owner, and raise the value of a graze through the
 * spawners' ramps.
 */
#include "gameplay/GrazeComponent.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The ship of these cases: its centre is (960, 700).
const sf::Vector2f shipCorner(944.f, 684.f);

class Graze : public ::testing::Test {
protected:
    LogCapture log;
    ScopedSettings settings;  // the cases set versus
};

// One row of the distance table. A negative miss puts the course to the left of the ship; the sign
// must make no difference to the result.
struct Pass {
    const char* name;
    float miss;  // how far the bullet's course passes beside the ship's centre, pixels
    int grazes;
    bool survives;
};

// Lets GoogleTest show the row's name in a failure instead of the struct's bytes.
void PrintTo(const Pass& pass, std::ostream* out)
{
    *out << pass.name;
}

// Takes the log and settings from Graze and adds the parameter, so both kinds of case run under
// the same conditions.
class GrazePass : public Graze, public ::testing::WithParamInterface<Pass> { };

}  // namespace

// The hit distance is sqrt(16^2 + 11^2) = 19.4 px between centres; the
// graze ring reaches 8 px beyond it.
TEST_P(GrazePass, ABulletScoresOnceWhenItPassesThroughTheRingWithoutHitting)
{
    const Pass& pass = GetParam();
    HeadlessMatch match(10);
    auto ship = match.addPlayer(shipCorner);
    match.addVersus();
    ASSERT_TRUE(match.start());
    // From 400 the bullet reaches the ship's height of 700 after about 0.95 s; 2 s take it to
    // about 1034, clear of the ring.
    GameObject& bullet = match.fire(0, {960.f + pass.miss, 400.f}, {0.f, 317.f});
    match.run(2.f);
    // Without a complete pass, a count of zero grazes would prove nothing.
    ASSERT_GT(bullet.getPosition().y, 900.f);
    const ScoreComponent& score = *ship->getComponent<ScoreComponent>();
    EXPECT_EQ(ship->isActive(), pass.survives);
    EXPECT_EQ(score.grazes, pass.grazes);
    EXPECT_EQ(score.bonus, pass.grazes * GrazeComponent::points);
}

// The ring lies between 19.4 and 27.4 px, so 28 just misses it while 24 and -21 fall inside. The
// Hit row crosses the ring on its way in to 10 px and must still score nothing, so entering the
// ring cannot be enough to earn the points.
INSTANTIATE_TEST_SUITE_P(Distances, GrazePass,
                         ::testing::Values(Pass{"FarAside", 40.f, 0, true}, Pass{"JustOutsideTheRing", 28.f, 0, true},
                                           Pass{"InTheRing", 24.f, 1, true}, Pass{"InTheRingOnTheLeft", -21.f, 1, true},
                                           Pass{"Hit", 10.f, 0, false}),
                         [](const ::testing::TestParamInfo<Pass>& param) { return std::string(param.param.name); });

TEST_F(Graze, ABulletCountsOncePerShipHoweverOftenItCrossesTheRing)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer(shipCorner);
    // Centres at 960 and 1006 leave a lane at 983 that lies in both rings and hits neither ship.
    auto neighbour = match.addPlayer(shipCorner + sf::Vector2f(46.f, 0.f));
    match.addVersus();
    ASSERT_TRUE(match.start());
    // Between the two ships, 23 px from each centre: a graze of each.
    GameObject& bullet = match.fire(0, {983.f, 400.f}, {0.f, 317.f});
    match.run(2.f);
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->grazes, 1);
    EXPECT_EQ(neighbour->getComponent<ScoreComponent>()->grazes, 1);
    // Sent back up the same lane: no second graze.
    auto& projectile = *bullet.getComponent<ProjectileController>();
    bullet.getComponent<RigidBodyComponent>()->setVelocity({0.f, -317.f});
    // Forces persist from step to step, so the old one goes first; left in place, it would work
    // against the new upward force.
    bullet.getComponent<RigidBodyComponent>()->clearForces();
    bullet.getComponent<RigidBodyComponent>()->addForce({0.f, -1000.f});
    // Keeps the bullet flying even if it had already left the field. Reactivating is not a launch,
    // so the grazes already counted still stand.
    bullet.setActive(true);
    match.run(2.f);
    EXPECT_LT(bullet.getPosition().y, 600.f);
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->grazes, 1);
    EXPECT_EQ(neighbour->getComponent<ScoreComponent>()->grazes, 1);
    // A new launch is a new bullet.
    projectile.launch(0.f, 1.f);
    // Uses the same pool slot again, so the second graze shows that the bullet's memory of this
    // ship was cleared.
    match.fire(0, {983.f, 400.f}, {0.f, 317.f});
    match.run(2.f);
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->grazes, 2);
}

TEST_F(Graze, OwnBulletsAndHarmlessOnesDoNotGraze)
{
    for (const bool versus : {false, true}) {
        SCOPED_TRACE(versus ? "versus on" : "versus off");
        SettingsManager::instance()->versus = versus;
        HeadlessMatch match(10);
        auto owner = match.addPlayer(shipCorner);
        auto other = match.addPlayer(shipCorner + sf::Vector2f(46.f, 0.f));
        match.addVersus();
        ASSERT_TRUE(match.start());
        GameObject& bullet = match.fire(0, {983.f, 400.f}, {0.f, 317.f});
        // Hands the bullet to player 0 without a parry and keeps its course, so it still passes
        // both ships at 23 px.
        bullet.getComponent<ProjectileController>()->deflect({0.f, 317.f}, 1.f, 0);
        match.run(2.f);
        EXPECT_EQ(owner->getComponent<ScoreComponent>()->grazes, 0);
        // Another player's deflected bullet is a danger only in versus.
        EXPECT_EQ(other->getComponent<ScoreComponent>()->grazes, versus ? 1 : 0);
    }
}

TEST_F(Graze, PointsDoubleOnceEveryRampingSpawnerIsAtItsFloor)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer(shipCorner);
    // Reaches its floor 3 s into the match: 1 s of delay, then 2 s of ramp. The checks at 2.9 s
    // and 3.1 s lie on either side of that moment.
    SpawnerTiming ramping;
    ramping.shotInterval = 600.f;
    ramping.minShotInterval = 300.f;
    ramping.rampTime = 2.f;
    ramping.startDelay = 1.f;
    ramping.launchFromRest = true;
    // Its floor equals its starting interval, so it has no ramp and must not hold back the
    // doubling.
    SpawnerTiming steady;
    steady.shotInterval = 600.f;
    steady.minShotInterval = 600.f;
    match.addSpawner({100.f, 100.f}, {0.f, 1.f}, 10.f, ramping);
    match.addSpawner({200.f, 100.f}, {0.f, 1.f}, 10.f, steady);
    match.addVersus();
    ASSERT_TRUE(match.start());
    const GrazeComponent& graze = *match.versus->getComponent<GrazeComponent>();
    EXPECT_EQ(graze.worth(), GrazeComponent::points);
    match.run(2.9f);
    EXPECT_EQ(graze.worth(), GrazeComponent::points);
    match.run(0.2f);
    EXPECT_EQ(graze.worth(), 2 * GrazeComponent::points);
    // 24 px beside the centre, inside the ring, so this is one graze at the doubled worth.
    match.fire(0, {984.f, 400.f}, {0.f, 317.f});
    match.run(2.f);
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->bonus, 2 * GrazeComponent::points);
}

// With no ramping spawner, "all of them are at their floor" would hold trivially; the points must
// stay plain all the same.
TEST_F(Graze, AMapWithoutRampsKeepsThePlainPoints)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer(shipCorner);
    match.addSpawner({100.f, 100.f}, {0.f, 1.f}, 10.f);
    match.addVersus();
    ASSERT_TRUE(match.start());
    match.run(5.f);
    EXPECT_EQ(match.versus->getComponent<GrazeComponent>()->worth(), GrazeComponent::points);
}
