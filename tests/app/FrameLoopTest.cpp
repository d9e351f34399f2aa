#include "app/Game.hpp"
#include "objects/Component.hpp"
#include "objects/GameObject.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the time of every update it gets, and the physics step count then.
class StepRecorder : public Component {
public:
    explicit StepRecorder(std::shared_ptr<GameObject> object)
        : Component(std::move(object))
    {
    }
    void update(float deltaTime) override
    {
        times.push_back(deltaTime);
        stepsSeen.push_back(PhysicsManager::instance()->stepCount);
    }
    std::vector<float> times;
    std::vector<std::uint64_t> stepsSeen;
};

class SimulationAccumulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        object->addComponent(recorder);
        object->setActive(true);
        updates.add(object);
    }
    void TearDown() override { resetRegistries(); }

    int frame(float seconds) { return Game::advanceSimulation(physics, updates, seconds); }

    PhysicsManager& physics = *PhysicsManager::instance();
    UpdateManager& updates = *UpdateManager::instance();
    std::shared_ptr<GameObject> object = std::make_shared<GameObject>("Recorder", 0);
    std::shared_ptr<StepRecorder> recorder = std::make_shared<StepRecorder>(object);
};

}  // namespace

TEST_F(SimulationAccumulator, EveryStepIsOnePhysicsStepThenOneUpdateOfTheFixedLength)
{
    const std::uint64_t before = physics.stepCount;
    // Half a step owes nothing yet; the other half makes one whole step.
    EXPECT_EQ(frame(Game::simulationStep / 2.f), 0);
    EXPECT_TRUE(recorder->times.empty());
    EXPECT_EQ(frame(Game::simulationStep / 2.f), 1);
    EXPECT_EQ(frame(3.f * Game::simulationStep), 3);
    ASSERT_EQ(recorder->times.size(), 4u);
    for (std::size_t i = 0; i < recorder->times.size(); ++i) {
        EXPECT_EQ(recorder->times[i], Game::simulationStep) << i;
        // The update pass comes after the physics step of the same simulation step.
        EXPECT_EQ(recorder->stepsSeen[i], before + i + 1) << i;
    }
}

TEST_F(SimulationAccumulator, StepsPerSecondDoNotDependOnTheFrameRate)
{
    // One second of frames at each rate runs one second of steps (give or
    // take the one the remainder still owes).
    const int expected = static_cast<int>(1.f / Game::simulationStep + 0.5f);
    for (const float fps : {30.f, 60.f, 144.f, 300.f, 1000.f}) {
        physics.accumulatedTime = 0.f;
        int steps = 0;
        for (int i = 0; i < static_cast<int>(fps); ++i)
            steps += frame(1.f / fps);
        EXPECT_GE(steps, expected - 1) << fps << " fps";
        EXPECT_LE(steps, expected) << fps << " fps";
        EXPECT_LT(physics.accumulatedTime, Game::simulationStep) << fps << " fps";
    }
}

TEST_F(SimulationAccumulator, AFrameOfExactlyTwoStepsRunsTwoAndKeepsNothing)
{
    EXPECT_EQ(frame(1.f / 60.f), 2);
    EXPECT_EQ(physics.accumulatedTime, 0.f);
}

TEST_F(SimulationAccumulator, AStallRunsAtMostAQuarterSecondAndDropsTheRest)
{
    EXPECT_EQ(frame(2.f), Game::maxStepsPerFrame);
    EXPECT_EQ(physics.accumulatedTime, 0.f);
    // The next ordinary frame is ordinary again.
    EXPECT_EQ(frame(1.f / 60.f), 2);
}

TEST_F(SimulationAccumulator, AnInactiveObjectIsNotUpdatedButTheStepsStillRun)
{
    object->setActive(false);
    EXPECT_EQ(frame(1.f / 60.f), 2);
    EXPECT_TRUE(recorder->times.empty());
}
