/*
 * Checks a rigid body by itself: what its constructor derives from mass, how its state sits in a
 * reusable slot, how forces add up, how colliders follow the object, and what the collision
 * callback does. The tests build objects and bodies, then call the body's methods directly. Only
 * the indexed-body test runs a physics step, because that step is what puts the body in the index.
 * The fixture resets the shared registries around each test, so slots and bodies do not carry
 * over.
 */
#include "physics/RigidBodyComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

class RigidBodyTest : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    // The test's local bodies are destroyed before this runs, so their slots are given back before
    // the registries are reset.
    void TearDown() override { resetRegistries(); }
    // Built with the fixture, before SetUp, and destroyed after TearDown, so it is there for the
    // whole test.
    LogCapture log;
};

constexpr int player = ObjectFlag::PlayScene | ObjectFlag::Player;
constexpr int bullet = ObjectFlag::PlayScene | ObjectFlag::Bullet;
constexpr int blocker = ObjectFlag::PlayScene | ObjectFlag::Blocker;

}  // namespace

TEST_F(RigidBodyTest, InverseMassIsComputedOnceAtConstruction)
{
    auto object = std::make_shared<GameObject>("Thing", 0);
    RigidBodyComponent zero(object, 0.f, 0.f);
    // 1 / 0 gives infinity, and isinf accepts either sign, hence the second check for a positive
    // one.
    EXPECT_TRUE(std::isinf(zero.inverseMass()));
    EXPECT_GT(zero.inverseMass(), 0.f);

    RigidBodyComponent playerBody(object, 0.f, 0.25f);
    EXPECT_EQ(playerBody.inverseMass(), 4.f);

    RigidBodyComponent blockerBody(object, 0.5f, 1e30f);
    // About 1e-30, tiny but still representable as a float, so a very heavy body's inverse does
    // not collapse to zero.
    EXPECT_EQ(blockerBody.inverseMass(), 1.f / 1e30f);
    EXPECT_EQ(blockerBody.bounciness(), 0.5f);
    EXPECT_EQ(blockerBody.velocity(), sf::Vector2f());
    EXPECT_EQ(blockerBody.acceleration(), sf::Vector2f());
    EXPECT_EQ(blockerBody.forceCount(), 0u);
    EXPECT_TRUE(blockerBody.stepForces().empty());
}

TEST_F(RigidBodyTest, EachBodyKeepsItsOwnStateAndASlotGivenBackStartsAfresh)
{
    auto object = std::make_shared<GameObject>("Thing", 0);
    auto kept = std::make_unique<RigidBodyComponent>(object, 0.f, 1.f);
    auto gone = std::make_unique<RigidBodyComponent>(object, 0.5f, 2.f);
    EXPECT_NE(kept->handle, gone->handle);
    kept->setVelocity({1.f, 2.f});
    kept->addForce({3.f, 0.f});
    // Fill the doomed body's state with non-zero values, so that anything left in the slot would
    // show up in the next body.
    gone->setVelocity({-9.f, 9.f});
    gone->setAcceleration({4.f, 4.f});
    gone->addForce({5.f, 5.f});
    gone->addStepForce({6.f, 6.f});
    // Copied now, since the pointer is null after the reset that destroys the body.
    const std::uint32_t freed = gone->handle;
    gone.reset();

    // The next body takes the slot given back, at rest and without forces.
    RigidBodyComponent next(object, 0.f, 0.25f);
    // The zero checks below prove something only if the slot really is the used one.
    EXPECT_EQ(next.handle, freed);
    EXPECT_EQ(next.velocity(), sf::Vector2f());
    EXPECT_EQ(next.acceleration(), sf::Vector2f());
    EXPECT_EQ(next.forceSum(), sf::Vector2f());
    EXPECT_EQ(next.forceCount(), 0u);
    EXPECT_TRUE(next.stepForces().empty());
    EXPECT_EQ(next.mass(), 0.25f);
    EXPECT_EQ(next.inverseMass(), 4.f);
    EXPECT_EQ(next.bounciness(), 0.f);
    // The other body's state is its own all through.
    EXPECT_EQ(kept->velocity(), sf::Vector2f(1.f, 2.f));
    EXPECT_EQ(kept->forceSum(), sf::Vector2f(3.f, 0.f));
    EXPECT_EQ(kept->mass(), 1.f);
}

TEST_F(RigidBodyTest, PersistentForcesAreSummedInTheOrderAdded)
{
    auto object = std::make_shared<GameObject>("Thing", 0);
    RigidBodyComponent body(object, 0.f, 1.f);
    // 1e8 + 1 - 1e8 is 0 in floats, 1e8 - 1e8 + 1 is 1: the order shows.
    body.addForce({1e8f, 1e8f});
    body.addForce({1.f, -1e8f});
    body.addForce({-1e8f, 1.f});
    // Near 1e8 floats are 8 apart, so in x the 1 is lost: 1e8 + 1 stays 1e8, and the sum ends at
    // 0. In y the large values cancel first and the 1 survives. Summed in reverse, y would be 0
    // too.
    EXPECT_EQ(body.forceSum(), sf::Vector2f(0.f, 1.f));
    EXPECT_EQ(body.forceCount(), 3u);
    body.clearForces();
    EXPECT_EQ(body.forceSum(), sf::Vector2f());
    EXPECT_EQ(body.forceCount(), 0u);
}

TEST_F(RigidBodyTest, UpdatePlacesEveryColliderOnTheObjectPlusOffset)
{
    BoxBody wall = addBoxBody("Blocker", blocker, {10.f, 20.f}, {64.f, 32.f}, 1e30f);
    auto circle = std::make_shared<CircleCollisionComponent>(false, wall.object, wall.body, 5.f);
    circle->setOffset({3.f, -4.f});
    wall.body->colliders.push_back(circle);

    // Moves the object alone; the colliders stay behind until update.
    wall.object->setPosition(300.f, 400.f);
    wall.body->update(123.f);  // dt is not used
    EXPECT_EQ(wall.box->position(), sf::Vector2f(300.f, 400.f));
    EXPECT_EQ(circle->position(), sf::Vector2f(303.f, 396.f));
}

TEST_F(RigidBodyTest, AnIndexedBodyPlacesItsColliderAndOnesAddedLater)
{
    // The step indexes the body with its one collider; placing it then goes
    // by that collider's handle, until the body has another collider or none.
    CircleBody ship = addCircleBody("Player", player, {10.f, 20.f}, 5.f, 0.25f);
    PhysicsManager::instance()->step(1.f / 120.f);
    ship.object->setPosition(50.f, 60.f);
    ship.body->update(0.f);
    EXPECT_EQ(ship.circle->position(), sf::Vector2f(50.f, 60.f));

    auto box = std::make_shared<BoxCollisionComponent>(false, 8.f, 8.f, ship.object, ship.body);
    box->setOffset({1.f, 2.f});
    // With two colliders the single-handle route no longer covers the body, so both positions are
    // checked after the next update.
    ship.body->colliders.push_back(box);
    ship.object->setPosition(70.f, 80.f);
    ship.body->update(0.f);
    EXPECT_EQ(ship.circle->position(), sf::Vector2f(70.f, 80.f));
    EXPECT_EQ(box->position(), sf::Vector2f(71.f, 82.f));

    // Released, it places nothing: its colliders are gone.
    ship.body->release();
    ship.object->setPosition(90.f, 90.f);
    ship.body->update(0.f);
    EXPECT_EQ(ship.circle->position(), sf::Vector2f(70.f, 80.f));
    EXPECT_EQ(box->position(), sf::Vector2f(71.f, 82.f));
}

TEST_F(RigidBodyTest, CollisionIsLoggedWithBothNames)
{
    CircleBody a = addCircleBody("Player", player, {0.f, 0.f}, 16.f, 0.25f);
    BoxBody b = addBoxBody("Blocker", blocker, {0.f, 0.f}, {10.f, 10.f}, 1e30f);
    a.body->onCollision(b.body);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "[INFO][RigidBodyComponent]Collision between Player and Blocker");
}

struct CallbackCase {
    int flagsA;
    int flagsB;
    bool activeA;  // after A.onCollision(B)
    bool activeB;
};

class CollisionCallback : public RigidBodyTest, public ::testing::WithParamInterface<CallbackCase> { };

TEST_P(CollisionCallback, OnlyThePlayerOfAPlayerBulletHitGoesOut)
{
    const CallbackCase c = GetParam();
    // Both are circles even when the flags say blocker, so only the flags differ between cases.
    CircleBody a = addCircleBody("A", c.flagsA, {0.f, 0.f}, 4.f, 1.f);
    CircleBody b = addCircleBody("B", c.flagsB, {0.f, 0.f}, 4.f, 1.f);
    // Called on A alone: in the bullet-first case B, the player, must still go out, so one call
    // settles both sides.
    a.body->onCollision(b.body);
    EXPECT_EQ(a.object->isActive(), c.activeA);
    EXPECT_EQ(b.object->isActive(), c.activeB);
    EXPECT_TRUE(log.contains("[INFO][RigidBodyComponent]Collision between A and B"));
}

// The bullet and blocker pair is logged here because the callback is called directly; a physics
// step passes over that pair without calling it.
INSTANTIATE_TEST_SUITE_P(Kinds, CollisionCallback,
                         ::testing::Values(CallbackCase{player, bullet, false, true},
                                           CallbackCase{bullet, player, true, false},
                                           CallbackCase{player, blocker, true, true},
                                           CallbackCase{blocker, player, true, true},
                                           CallbackCase{bullet, blocker, true, true}));
