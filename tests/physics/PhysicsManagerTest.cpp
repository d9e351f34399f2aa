#include "physics/PhysicsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

constexpr int player = ObjectFlag::PlayScene | ObjectFlag::Player;
constexpr int bullet = ObjectFlag::PlayScene | ObjectFlag::Bullet;
constexpr int blocker = ObjectFlag::PlayScene | ObjectFlag::Blocker;
constexpr float dt = 1.f / 60.f;
const std::string playerBlockerLine = "[INFO][RigidBodyComponent]Collision between Player and Blocker";
const std::string playerBulletLine = "[INFO][RigidBodyComponent]Collision between Player and Bullet";
const std::string bulletPlayerLine = "[INFO][RigidBodyComponent]Collision between Bullet and Player";

class PhysicsStep : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }

    // A player circle of radius r whose centre is at `centre`.
    static CircleBody playerCentredAt(sf::Vector2f centre, float r)
    {
        return addCircleBody("Player", player, centre - sf::Vector2f(r, r), r, scene::playerMass);
    }
    static BoxBody wall(sf::Vector2f topLeft, sf::Vector2f size)
    {
        return addBoxBody("Blocker", blocker, topLeft, size, scene::blockerMass);
    }
    std::size_t linesEqualTo(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& line : log.lines())
            count += line == text ? 1 : 0;
        return count;
    }

    PhysicsManager& physics = *PhysicsManager::instance();
    LogCapture log;
};

}  // namespace

TEST_F(PhysicsStep, EmptyStepDoesNothing)
{
    EXPECT_EQ(PhysicsManager::instance(), &physics);
    physics.step(dt);
    EXPECT_TRUE(physics.contacts.empty());
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("[PhysicsManager]"), std::string::npos) << line;
}

struct CircleCase {
    float distance;
    bool bulletFirst;
    bool hit;
};

class CircleCircle : public PhysicsStep, public ::testing::WithParamInterface<CircleCase> { };

// Radii 3 and 4, centres `distance` apart: a hit while 9 + 16 > distance squared.
TEST_P(CircleCircle, PlayerAndBulletTouchByTheSumOfSquaredRadii)
{
    const CircleCase c = GetParam();
    CircleBody shooter;
    CircleBody target;
    // The player's centre is (103, 103); a collider is placed by its corner.
    const sf::Vector2f shooterCorner(103.f + c.distance - 4.f, 103.f - 4.f);
    if (c.bulletFirst) {
        shooter = addCircleBody("Bullet", bullet, shooterCorner, 4.f, 1.f);
        target = addCircleBody("Player", player, {100.f, 100.f}, 3.f, 0.25f);
    } else {
        target = addCircleBody("Player", player, {100.f, 100.f}, 3.f, 0.25f);
        shooter = addCircleBody("Bullet", bullet, shooterCorner, 4.f, 1.f);
    }
    target.body->setVelocity({5.f, 0.f});
    shooter.body->setVelocity({-7.f, 0.f});
    physics.step(0.f);

    EXPECT_EQ(target.object->isActive(), !c.hit);
    EXPECT_TRUE(shooter.object->isActive());
    EXPECT_TRUE(physics.contacts.empty());
    // No response, and a step of no time damps nothing.
    EXPECT_EQ(shooter.body->velocity(), sf::Vector2f(-7.f, 0.f));
    if (c.hit) {
        EXPECT_EQ(target.body->velocity(), sf::Vector2f(5.f, 0.f));  // inactive: not integrated
    }
    const std::string& expected = c.bulletFirst ? bulletPlayerLine : playerBulletLine;
    EXPECT_EQ(linesEqualTo(expected), c.hit ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, CircleCircle,
                         ::testing::Values(CircleCase{4.9f, false, true}, CircleCase{4.9f, true, true},
                                           CircleCase{5.1f, false, false}, CircleCase{5.1f, true, false}));

// A ship (radius 16) and a bullet (radius 11) whose centres are 12 px apart
// on both axes hit on every side alike: 288 < 256 + 121.
class OffCentreBullet : public PhysicsStep, public ::testing::WithParamInterface<sf::Vector2f> { };

TEST_P(OffCentreBullet, HitsTheShipOnEverySideAlike)
{
    const sf::Vector2f shipCentre(500.f, 500.f);
    const sf::Vector2f bulletCentre = shipCentre + GetParam();
    CircleBody ship = playerCentredAt(shipCentre, scene::playerRadius);
    addCircleBody("Bullet", bullet, bulletCentre - sf::Vector2f(11.f, 11.f), scene::bulletRadius, scene::bulletMass);
    physics.step(0.f);
    EXPECT_FALSE(ship.object->isActive());
}

INSTANTIATE_TEST_SUITE_P(Sides, OffCentreBullet,
                         ::testing::Values(sf::Vector2f(12.f, 12.f), sf::Vector2f(-12.f, -12.f),
                                           sf::Vector2f(12.f, -12.f), sf::Vector2f(-12.f, 12.f)));

TEST_F(PhysicsStep, BulletJustOutOfReachOfTheShipCentreMisses)
{
    // 14 px on both axes: 392 > 377.
    CircleBody ship = playerCentredAt({500.f, 500.f}, scene::playerRadius);
    addCircleBody("Bullet", bullet, {514.f - 11.f, 514.f - 11.f}, scene::bulletRadius, scene::bulletMass);
    physics.step(0.f);
    EXPECT_TRUE(ship.object->isActive());
}

struct BoxCircleCase {
    const char* what;
    sf::Vector2f centre;  // of a radius-8 circle against the box (0, 0)..(100, 100)
    sf::Vector2f normal;  // from the box towards the circle
    float penetration;
};

class BoxCircle : public PhysicsStep, public ::testing::WithParamInterface<BoxCircleCase> { };

TEST_P(BoxCircle, NormalAndPenetration)
{
    const BoxCircleCase c = GetParam();
    CircleBody p = playerCentredAt(c.centre, 8.f);
    wall({0.f, 0.f}, {100.f, 100.f});
    physics.step(0.f);
    ASSERT_EQ(physics.contacts.size(), 1u) << c.what;
    EXPECT_EQ(physics.contacts[0]->bodyA, p.body);
    EXPECT_EQ(physics.contacts[0]->normal, c.normal) << c.what;
    EXPECT_FLOAT_EQ(physics.contacts[0]->penetration, c.penetration) << c.what;
    EXPECT_EQ(linesEqualTo(playerBlockerLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxCircle,
    ::testing::Values(BoxCircleCase{"centre inside", {48.f, 48.f}, {-1.f, 0.f}, 8.f},
                      BoxCircleCase{"right, slightly above the top", {105.f, -3.f}, {1.f, 0.f}, 8.f - std::sqrt(34.f)},
                      BoxCircleCase{"corner tie", {104.f, -4.f}, {1.f, 0.f}, 8.f - std::sqrt(32.f)},
                      BoxCircleCase{"below", {50.f, 105.f}, {0.f, 1.f}, 3.f},
                      BoxCircleCase{"above", {50.f, -5.f}, {0.f, -1.f}, 3.f},
                      BoxCircleCase{"left", {-6.f, 50.f}, {-1.f, 0.f}, 2.f}));

TEST_F(PhysicsStep, CircleJustOutOfReachOfABoxIsNoHit)
{
    playerCentredAt({108.f, 50.f}, 8.f);  // distance exactly the radius
    wall({0.f, 0.f}, {100.f, 100.f});
    physics.step(0.f);
    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_TRUE(log.lines().empty());
}

class RestingContact : public PhysicsStep, public ::testing::WithParamInterface<bool> { };

// Player centre 5 px right of the box's right edge, radius 10: penetration 5.
TEST_P(RestingContact, IsPushedOutOnlyByTheCorrectionWhicheverBodyComesFirst)
{
    const bool blockerFirst = GetParam();
    BoxBody box;
    CircleBody p;
    if (blockerFirst) {
        box = wall({0.f, 0.f}, {100.f, 100.f});
        p = playerCentredAt({105.f, 50.f}, 10.f);
    } else {
        p = playerCentredAt({105.f, 50.f}, 10.f);
        box = wall({0.f, 0.f}, {100.f, 100.f});
    }
    const sf::Vector2f start = p.object->getPosition();
    physics.step(dt);

    ASSERT_EQ(physics.contacts.size(), 1u);
    EXPECT_EQ(physics.contacts[0]->normal, blockerFirst ? sf::Vector2f(-1.f, 0.f) : sf::Vector2f(1.f, 0.f));
    // A fifth of the overlap beyond the slop, all of it taken by the light body.
    const float push = 0.2f * (5.f - 0.01f);
    EXPECT_NEAR(p.object->getPosition().x - start.x, push, 1e-5f);
    EXPECT_EQ(p.object->getPosition().y, start.y);
    EXPECT_EQ(p.circle->position(), p.object->getPosition());
    EXPECT_EQ(p.body->velocity(), sf::Vector2f());
    // The heavy wall moves by about 1e-30 of the correction.
    EXPECT_NEAR(box.object->getPosition().x, 0.f, 1e-20f);
    EXPECT_EQ(box.object->getPosition().y, 0.f);
    EXPECT_EQ(box.body->velocity(), sf::Vector2f());
}

INSTANTIATE_TEST_SUITE_P(Order, RestingContact, ::testing::Bool());

TEST_F(PhysicsStep, ImpulseStopsTheApproachAlongTheNormal)
{
    CircleBody p = playerCentredAt({105.f, 50.f}, 10.f);
    wall({0.f, 0.f}, {100.f, 100.f});
    p.body->setVelocity({-30.f, 7.f});
    physics.step(dt);
    // The normal component is cancelled (bounciness 0), the tangential one only damped.
    EXPECT_NEAR(p.body->velocity().x, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(p.body->velocity().y, 7.f * 0.95f);
}

TEST_F(PhysicsStep, SeparatingContactIsSkippedAndLaterContactsStillResolve)
{
    CircleBody leaving = playerCentredAt({105.f, 50.f}, 10.f);
    wall({0.f, 0.f}, {100.f, 100.f});
    CircleBody resting = playerCentredAt({1105.f, 50.f}, 10.f);
    wall({1000.f, 0.f}, {100.f, 100.f});
    leaving.body->setVelocity({40.f, 0.f});
    const sf::Vector2f leavingStart = leaving.object->getPosition();
    const sf::Vector2f restingStart = resting.object->getPosition();

    physics.step(dt);

    ASSERT_EQ(physics.contacts.size(), 2u);
    // Only damping and integration: no impulse, no correction.
    const float v = 40.f * 0.95f;
    EXPECT_EQ(leaving.body->velocity(), sf::Vector2f(v, 0.f));
    EXPECT_EQ(leaving.object->getPosition(), leavingStart + dt * sf::Vector2f(v, 0.f));
    EXPECT_NEAR(resting.object->getPosition().x - restingStart.x, 0.2f * (5.f - 0.01f), 1e-4f);
}

TEST_F(PhysicsStep, PlayerPushingIntoAWallIsHeldWithASmallOverlapReportedEveryStep)
{
    CircleBody p = playerCentredAt({50.f, 50.f}, 16.f);
    BoxBody box = wall({100.f, 0.f}, {100.f, 100.f});
    for (int i = 0; i < 300; ++i) {
        p.body->addStepForce({500.f, 0.f});
        physics.step(dt);
    }
    // The contact began once and is logged once, however long it lasts.
    EXPECT_EQ(linesEqualTo(playerBlockerLine), 1u);
    log.clear();
    for (int i = 0; i < 10; ++i) {
        p.body->addStepForce({500.f, 0.f});
        physics.step(dt);
        ASSERT_EQ(physics.contacts.size(), 1u) << i;
        EXPECT_GT(physics.contacts[0]->penetration, 0.01f);
        EXPECT_LT(physics.contacts[0]->penetration, 4.f);
    }
    EXPECT_EQ(linesEqualTo(playerBlockerLine), 0u);
    const float centreX = p.circle->position().x + 16.f;
    EXPECT_GT(centreX, 100.f - 16.f);
    EXPECT_LT(centreX, 100.f - 16.f + 4.f);
    EXPECT_EQ(box.object->getPosition(), sf::Vector2f(100.f, 0.f));

    // Once apart for a step, touching again is a new contact.
    p.object->setActive(false);
    physics.step(dt);
    p.object->setActive(true);
    p.body->addStepForce({500.f, 0.f});
    physics.step(dt);
    EXPECT_EQ(linesEqualTo(playerBlockerLine), 1u);
}

// A move that would carry a player's centre into a box ends one radius off
// the face it meets, and the speed into that face is gone; along the face it
// keeps what it had. Each case is one step from a standstill.
struct StopCase {
    const char* name;
    sf::Vector2f centre;    // player's, radius 16; the wall spans (100, 0)..(132, 300)
    sf::Vector2f velocity;  // what the step's push gives it
    sf::Vector2f stopCentre;
    sf::Vector2f stopVelocity;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThinWall : public PhysicsStep, public ::testing::WithParamInterface<StopCase> { };

TEST_P(ThinWall, FastMoveStopsAtTheFaceItWouldCross)
{
    const StopCase c = GetParam();
    CircleBody p = playerCentredAt(c.centre, 16.f);
    wall({100.f, 0.f}, {32.f, 300.f});
    // A push like a dash's, after the contacts; one whole second, so the move
    // is the damped velocity itself.
    p.body->addStepForce(c.velocity / (PhysicsManager::dampingFor(1.f) * 4.f));
    physics.step(1.f);
    const sf::Vector2f centre = p.circle->position() + sf::Vector2f(16.f, 16.f);
    EXPECT_NEAR(centre.x, c.stopCentre.x, 1e-3f);
    EXPECT_NEAR(centre.y, c.stopCentre.y, 1e-3f);
    EXPECT_EQ(p.circle->position(), p.object->getPosition());
    EXPECT_NEAR(p.body->velocity().x, c.stopVelocity.x, 1e-3f);
    EXPECT_NEAR(p.body->velocity().y, c.stopVelocity.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Moves, ThinWall,
                         ::testing::Values(
                             // From the left, 200 px in one step: the circle ends touching the left face.
                             StopCase{"FromTheLeft", {50.f, 100.f}, {200.f, 0.f}, {84.f, 100.f}, {0.f, 0.f}},
                             StopCase{"FromTheRight", {200.f, 100.f}, {-200.f, 0.f}, {148.f, 100.f}, {0.f, 0.f}},
                             // Diagonal: cut where the x face is met, the y speed kept.
                             StopCase{"Diagonal", {50.f, 100.f}, {200.f, 100.f}, {84.f, 117.f}, {0.f, 100.f}},
                             // Coming down onto the wall's top end.
                             StopCase{"OntoTheTop", {116.f, -100.f}, {0.f, 200.f}, {116.f, -16.f}, {0.f, 0.f}},
                             // Resting 1 px deep against the face: the contact pushes it out by a
                             // fifth of that, then the dash does not move it on.
                             StopCase{
                                 "Resting", {85.f, 100.f}, {2000.f, 0.f}, {85.f - 0.2f * 0.99f, 100.f}, {0.f, 0.f}}),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST_F(PhysicsStep, MovesThatStayOutOfTheBoxAreNotStopped)
{
    // A dash that ends short of the face, one that passes beside the wall,
    // and a bullet, which walls never stop.
    CircleBody shortOfIt = playerCentredAt({40.f, 100.f}, 16.f);
    CircleBody beside = playerCentredAt({50.f, 340.f}, 16.f);
    CircleBody shot = addCircleBody("Bullet", bullet, {39.f, 189.f}, 11.f, scene::bulletMass);
    wall({100.f, 0.f}, {32.f, 330.f});
    shortOfIt.body->setVelocity({55.f, 0.f});
    beside.body->setVelocity({400.f, 0.f});
    shot.body->setVelocity({400.f, 0.f});
    physics.step(1.f);
    const float d = PhysicsManager::dampingFor(1.f);
    EXPECT_EQ(shortOfIt.object->getPosition(), sf::Vector2f(24.f + 55.f * d, 84.f));
    EXPECT_EQ(beside.object->getPosition(), sf::Vector2f(34.f + 400.f * d, 324.f));
    EXPECT_EQ(beside.body->velocity(), sf::Vector2f(400.f * d, 0.f));
    EXPECT_EQ(shot.object->getPosition(), sf::Vector2f(39.f + 400.f * d, 189.f));
}

struct NoTouchCase {
    const char* what;
    int flagsA;
    int flagsB;
};

class PassingPairs : public PhysicsStep, public ::testing::WithParamInterface<NoTouchCase> { };

TEST_P(PassingPairs, OverlapWithoutCallbackOrContact)
{
    const NoTouchCase c = GetParam();
    const auto make = [](int flags, const char* name) {
        if (flags & ObjectFlag::Blocker)
            return addBoxBody(name, flags, {0.f, 0.f}, {50.f, 50.f}, 1.f).body;
        return addCircleBody(name, flags, {10.f, 10.f}, 11.f, 1.f).body;
    };
    auto a = make(c.flagsA, "A");
    auto b = make(c.flagsB, "B");
    a->setVelocity({10.f, 0.f});
    physics.step(dt);
    EXPECT_TRUE(physics.contacts.empty()) << c.what;
    EXPECT_TRUE(log.lines().empty()) << c.what;
    EXPECT_TRUE(a->gameObject->isActive());
    EXPECT_TRUE(b->gameObject->isActive());
    EXPECT_EQ(a->velocity(), sf::Vector2f(10.f * 0.95f, 0.f));  // damped, no response
}

INSTANTIATE_TEST_SUITE_P(Kinds, PassingPairs,
                         ::testing::Values(NoTouchCase{"two bullets", bullet, bullet},
                                           NoTouchCase{"two players", player, player},
                                           NoTouchCase{"bullet through blocker", bullet, blocker},
                                           NoTouchCase{"blocker over bullet", blocker, bullet},
                                           NoTouchCase{"two blockers", blocker, blocker}));

TEST_F(PhysicsStep, MutedColliderIsNeitherReportedNorResolved)
{
    CircleBody p = playerCentredAt({105.f, 50.f}, 10.f);
    BoxBody box = wall({0.f, 0.f}, {100.f, 100.f});
    CircleBody shot = addCircleBody("Bullet", bullet, p.circle->position(), 4.f, 1.f);
    box.box->setMuted(true);
    shot.circle->setMuted(true);
    const sf::Vector2f start = p.object->getPosition();
    physics.step(dt);
    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(p.object->isActive());
    EXPECT_EQ(p.object->getPosition(), start);
}

TEST_F(PhysicsStep, ARowGoesOnAfterItsBodyWasSwitchedOffAndItsContactsStillResolve)
{
    CircleBody p = playerCentredAt({105.f, 50.f}, 10.f);
    addCircleBody("Bullet", bullet, p.circle->position(), 4.f, 1.f);
    wall({0.f, 0.f}, {100.f, 100.f});
    const sf::Vector2f start = p.object->getPosition();
    physics.step(dt);

    EXPECT_FALSE(p.object->isActive());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], playerBulletLine);
    EXPECT_EQ(log.lines()[1], playerBlockerLine);
    ASSERT_EQ(physics.contacts.size(), 1u);
    EXPECT_NEAR(p.object->getPosition().x - start.x, 0.2f * (5.f - 0.01f), 1e-5f);
}

TEST_F(PhysicsStep, BIsReadForEveryPair)
{
    // Both bullets centred on the player.
    addCircleBody("Bullet", bullet, {12.f, 12.f}, 4.f, 1.f);
    addCircleBody("Bullet", bullet, {12.f, 12.f}, 4.f, 1.f);
    CircleBody p = addCircleBody("Player", player, {0.f, 0.f}, 16.f, 0.25f);
    physics.step(dt);
    EXPECT_FALSE(p.object->isActive());
    // The second bullet's row finds the player already out.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PhysicsStep, InactiveBodiesAreNeitherTestedNorIntegrated)
{
    CircleBody p = playerCentredAt({105.f, 50.f}, 10.f);
    BoxBody box = wall({0.f, 0.f}, {100.f, 100.f});
    p.object->setActive(false);
    p.body->setVelocity({3.f, 4.f});
    p.body->addStepForce({100.f, 0.f});
    const sf::Vector2f start = p.object->getPosition();
    physics.step(dt);
    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_EQ(p.body->velocity(), sf::Vector2f(3.f, 4.f));
    EXPECT_EQ(p.body->stepForces().size(), 1u);
    EXPECT_EQ(p.object->getPosition(), start);

    p.object->setActive(true);
    box.object->setActive(false);
    physics.step(dt);
    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_TRUE(p.body->stepForces().empty());
}

TEST_F(PhysicsStep, IntegrationSumsForcesDampsAndMovesObjectAndColliders)
{
    CircleBody p = addCircleBody("Player", player, {10.f, 20.f}, 16.f, 0.25f);
    p.body->addForce({1.f, 2.f});
    p.body->addForce({3.f, 4.f});
    p.body->addStepForce({5.f, -6.f});
    physics.step(0.5f);
    const sf::Vector2f acceleration(9.f * 4.f, 0.f * 4.f);
    const sf::Vector2f velocity = 0.5f * acceleration * PhysicsManager::dampingFor(0.5f);
    EXPECT_EQ(p.body->acceleration(), acceleration);
    EXPECT_EQ(p.body->velocity(), velocity);
    EXPECT_EQ(p.object->getPosition(), sf::Vector2f(10.f, 20.f) + 0.5f * velocity);
    EXPECT_EQ(p.circle->position(), p.object->getPosition());
    EXPECT_TRUE(p.body->stepForces().empty());
    EXPECT_EQ(p.body->forceCount(), 2u);
}

TEST_F(PhysicsStep, PlayerUnderConstantStepForceApproachesTerminalSpeed)
{
    CircleBody p = addCircleBody("Player", player, {0.f, 0.f}, 16.f, scene::playerMass);
    for (int i = 0; i < 600; ++i) {
        p.body->addStepForce({500.f, 0.f});
        physics.step(dt);
    }
    EXPECT_NEAR(p.body->velocity().x, 19.f * dt * 4.f * 500.f, 0.05f);  // about 633 px/s
    EXPECT_EQ(p.body->velocity().y, 0.f);
}

TEST_F(PhysicsStep, MassZeroBodyIsImmovableAndNothingTurnsNaN)
{
    CircleBody still = addCircleBody("Player", player, {105.f - 10.f, 40.f}, 10.f, 0.f);
    BoxBody box = wall({0.f, 0.f}, {100.f, 100.f});
    CircleBody ghost = addCircleBody("Bullet", bullet, {95.f, 40.f}, 4.f, 0.f);
    still.body->addForce({500.f, 300.f});
    const sf::Vector2f start = still.object->getPosition();
    for (int i = 0; i < 20; ++i) {
        still.body->addStepForce({1000.f, 0.f});
        physics.step(dt);
    }
    EXPECT_EQ(still.object->getPosition(), start);
    EXPECT_EQ(still.body->velocity(), sf::Vector2f());
    EXPECT_EQ(still.body->acceleration(), sf::Vector2f());
    // Two mass-0 bodies never meet: the player survives the overlapping bullet.
    EXPECT_TRUE(still.object->isActive());
    EXPECT_TRUE(ghost.object->isActive());
    // The wall is what gives way, and stays finite.
    EXPECT_FALSE(std::isnan(box.object->getPosition().x));
    EXPECT_FALSE(std::isnan(box.body->velocity().x));
    EXPECT_LT(box.object->getPosition().x, 0.f);
}

TEST(PhysicsDamping, AStepOfTheReferenceLengthDampsByTheLiteralFactor)
{
    EXPECT_EQ(PhysicsManager::dampingFor(1.f / 60.f), 0.95f);
    EXPECT_EQ(PhysicsManager::dampingFor(0.f), 1.f);
    // Two half steps damp as much as one whole one, to within float rounding.
    const float half = PhysicsManager::dampingFor(1.f / 120.f);
    EXPECT_NEAR(half * half, 0.95f, 1e-6f);
    EXPECT_NEAR(PhysicsManager::dampingFor(1.f / 30.f), 0.95f * 0.95f, 1e-6f);
}

TEST_F(PhysicsStep, AStepOf60HzIntegratesAsSpecifiedToTheBit)
{
    // velocity += dt * force * inverseMass, then * 0.95; the move is dt * velocity.
    CircleBody p = addCircleBody("Player", player, {100.f, 200.f}, 16.f, scene::playerMass);
    p.body->addStepForce({500.f, -250.f});
    physics.step(dt);
    sf::Vector2f velocity = dt * sf::Vector2f(500.f * 4.f, -250.f * 4.f);
    velocity *= 0.95f;
    EXPECT_EQ(p.body->velocity(), velocity);
    EXPECT_EQ(p.object->getPosition(), sf::Vector2f(100.f, 200.f) + dt * velocity);
}

TEST_F(PhysicsStep, TerminalSpeedIsAlikeAtAnyStepLength)
{
    // The same force per step over the same time: 19 * dt * 4 * 500 at 60 Hz,
    // within a few per cent at other step lengths.
    const float at60 = 19.f * dt * 4.f * 500.f;
    for (const float step : {1.f / 30.f, 1.f / 120.f, 1.f / 240.f}) {
        CircleBody p = addCircleBody("Player", player, {0.f, 0.f}, 16.f, scene::playerMass);
        for (int i = 0; i < static_cast<int>(10.f / step); ++i) {
            p.body->addStepForce({500.f, 0.f});
            physics.step(step);
        }
        EXPECT_NEAR(p.body->velocity().x / at60, 1.f, 0.04f) << step;
        // Each step length starts from an empty world; the clears also free
        // this ship's object and body.
        resetRegistries();
    }
}
