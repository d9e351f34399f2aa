/*
 * Checks a bullet's life: built parked and inactive, launched on a course, and deactivated once it
 * leaves the field. The fixture builds the bullet with the scene's own builder and initialises its
 * components, which links the controller to its rigid body. Launching turns a course into one
 * lasting force on that body, and update compares the position with the field bounds. One test
 * builds a controller without a body to see init refuse it.
 */
#include "gameplay/ProjectileController.hpp"
#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

class Projectile : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        bullet = buildBullet();
        // Has to run before the tests launch: it is init that connects the controller to its body.
        ASSERT_TRUE(initAllComponents());
        controller = bullet->getComponent<ProjectileController>();
        body = bullet->getComponent<RigidBodyComponent>();
    }
    void TearDown() override { resetRegistries(); }

    std::shared_ptr<GameObject> bullet;
    std::shared_ptr<ProjectileController> controller;
    std::shared_ptr<RigidBodyComponent> body;
};

}  // namespace

TEST_F(Projectile, IsBuiltParkedAndIdle)
{
    EXPECT_FALSE(bullet->isActive());
    // The parking place lies outside the field, which spans 0 to 1920 by 0 to 1080.
    EXPECT_EQ(bullet->getPosition(), sf::Vector2f(-200.f, -200.f));
    EXPECT_EQ(controller->rigidBody, body);
    EXPECT_EQ(controller->speed, 1000.f);
    EXPECT_EQ(controller->direction, sf::Vector2f(0.f, -1.f));
    EXPECT_EQ(controller->bounds, sf::Vector2f(1920.f, 1080.f));
    EXPECT_EQ(body->forceCount(), 0u);
}

TEST_F(Projectile, LaunchNormalizesLongDirectionsOnly)
{
    // Length 5 is cut to 1, giving (0.6, 0.8), and the speed of 1000 makes the force (600, 800).
    controller->launch(3.f, 4.f);
    EXPECT_NEAR(controller->direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(controller->direction.y, 0.8f, 1e-6f);
    ASSERT_EQ(body->forceCount(), 1u);
    EXPECT_NEAR(body->forceSum().x, 600.f, 1e-3f);
    EXPECT_NEAR(body->forceSum().y, 800.f, 1e-3f);

    // Shorter than 1, so the length is kept and the bullet gets half the force. The count stays at
    // 1 because the old force is replaced.
    controller->launch(0.5f, 0.f);
    EXPECT_EQ(controller->direction, sf::Vector2f(0.5f, 0.f));
    ASSERT_EQ(body->forceCount(), 1u);
    EXPECT_EQ(body->forceSum(), sf::Vector2f(500.f, 0.f));
}

TEST_F(Projectile, LaunchReplacesTheForceButKeepsTheVelocity)
{
    body->addForce({1.f, 1.f});
    // Step forces are kept apart from lasting ones; a launch replaces the lasting forces and
    // leaves this one in place.
    body->addStepForce({2.f, 2.f});
    body->setVelocity({-30.f, 12.f});
    controller->launch(0.f, 1.f);
    controller->launch(1.f, 0.f);
    ASSERT_EQ(body->forceCount(), 1u);
    EXPECT_EQ(body->forceSum(), sf::Vector2f(1000.f, 0.f));
    EXPECT_EQ(body->stepForces().size(), 1u);
    EXPECT_EQ(body->velocity(), sf::Vector2f(-30.f, 12.f));
}

TEST_F(Projectile, NonFiniteCoursesAreRefusedAndAPoisonedVelocityIsReset)
{
    controller->launch(1.f, 0.f);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last course is finite, but 1e20 squared exceeds the float range, so its length cannot be
    // computed as a finite float.
    for (const sf::Vector2f course : {sf::Vector2f(nan, 0.f), sf::Vector2f(inf, 1.f), sf::Vector2f(1e20f, 1e20f)}) {
        EXPECT_FALSE(controller->launch(course.x, course.y));
        // A refused launch changes nothing: the bullet stays on its previous course with its
        // single force.
        EXPECT_EQ(controller->direction, sf::Vector2f(1.f, 0.f));
        ASSERT_EQ(body->forceCount(), 1u);
        EXPECT_EQ(body->forceSum(), sf::Vector2f(1000.f, 0.f));
    }
    // A velocity left non-finite by earlier damage is not kept by a launch.
    body->setVelocity({nan, inf});
    EXPECT_TRUE(controller->launch(0.f, 1.f));
    EXPECT_EQ(body->velocity(), sf::Vector2f(0.f, 0.f));
}

TEST(ProjectileControllerInit, FailsWithoutABody)
{
    LogCapture log;
    auto object = std::make_shared<GameObject>("Bullet", 0);
    auto controller = std::make_shared<ProjectileController>(object, 1000.f, sf::Vector2f(0.f, -1.f),
                                                             sf::Vector2f(1920.f, 1080.f));
    object->addComponent(controller);
    EXPECT_FALSE(controller->init());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[ERROR][ProjectileController]Bullet has no RigidBodyComponent to "
                                        "launch; add one before init"}));
    // The object is not registered anywhere, so the cycle between it and its controller is broken
    // here.
    object->release();
}

struct FieldCase {
    sf::Vector2f position;
    bool inside;
};

class Retirement : public Projectile, public ::testing::WithParamInterface<FieldCase> { };

TEST_P(Retirement, EdgesAreInside)
{
    const FieldCase c = GetParam();
    // The bullet is built inactive, so without this the outside cases would pass even if update
    // did nothing.
    bullet->setActive(true);
    bullet->setPosition(c.position);
    controller->update(1.f / 60.f);
    EXPECT_EQ(bullet->isActive(), c.inside) << c.position.x << "," << c.position.y;
    // Leaving the field just deactivates the bullet; it is neither clamped to the edge nor moved
    // back to its parking place.
    EXPECT_EQ(bullet->getPosition(), c.position);
}

// Exact edges and two corners count as inside, 0.1 beyond any of the four sides as outside. The
// last row is the parking place, so a bullet activated there is retired by its first update.
INSTANTIATE_TEST_SUITE_P(Positions, Retirement,
                         ::testing::Values(FieldCase{{1920.f, 500.f}, true}, FieldCase{{1920.1f, 500.f}, false},
                                           FieldCase{{0.f, 0.f}, true}, FieldCase{{-0.1f, 500.f}, false},
                                           FieldCase{{500.f, 1080.f}, true}, FieldCase{{500.f, 1080.1f}, false},
                                           FieldCase{{500.f, -0.1f}, false}, FieldCase{{1920.f, 1080.f}, true},
                                           FieldCase{{-200.f, -200.f}, false}));
