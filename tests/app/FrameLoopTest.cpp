#include "app/Game.hpp"
#include "physics/PhysicsManager.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

namespace {

class PhysicsAccumulator : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }
    PhysicsManager& physics = *PhysicsManager::instance();
};

}  // namespace

TEST_F(PhysicsAccumulator, FirstFrameNeverSteps)
{
    EXPECT_EQ(Game::advancePhysics(physics, 1.f / 60.f), 0);
    EXPECT_FLOAT_EQ(physics.accumulatedTime, 1.f / 60.f);
}

TEST_F(PhysicsAccumulator, SteadyFramesStepOncePerFrame)
{
    Game::advancePhysics(physics, 0.02f);
    for (int frame = 0; frame < 50; ++frame)
        EXPECT_EQ(Game::advancePhysics(physics, 0.02f), 1) << frame;
}

TEST_F(PhysicsAccumulator, ShortFrameAfterLongOnesRunsSeveralShortSteps)
{
    for (int frame = 0; frame < 5; ++frame)
        Game::advancePhysics(physics, 0.03f);
    EXPECT_NEAR(physics.accumulatedTime, 0.03f, 1e-6f);
    EXPECT_EQ(Game::advancePhysics(physics, 0.01f), 3);
    EXPECT_NEAR(physics.accumulatedTime, 0.01f, 1e-6f);
}
