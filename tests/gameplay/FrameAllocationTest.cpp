#include "core/SettingsManager.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Registries.hpp"
#include "support/SceneBuilder.hpp"
#include "support/ScriptedDevices.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float frame = 1.f / 60.f;

class FrameAllocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
    }
    void TearDown() override
    {
        resetInput();
        resetRegistries();
    }
};

}  // namespace

// The first firing of fresh pool bullets gives each its first persistent force;
// that must not grow a list in the middle of a match.
TEST_F(FrameAllocation, FiringFreshBulletsAllocatesNothing)
{
    for (int i = 0; i < 4; ++i)
        buildBullet();
    auto spawnerObject = buildSpawner({400.f, 300.f}, {1.f, 0.f}, 90.f);
    ASSERT_TRUE(initAllComponents());
    spawnerObject->setActive(true);
    SpawnerController& spawner = *spawnerObject->getComponent<SpawnerController>();

    AllocationCount count;
    spawner.fire(4);  // Multiline: three bullets
    spawner.fire(1);  // Line: the fourth
    for (int i = 0; i < 10; ++i)
        PhysicsManager::instance()->step(frame);
    EXPECT_EQ(count.stop(), 0);
    EXPECT_EQ(GameObjectManager::instance()->nextBullet, 4u);
}

// A moving player pushes a force every frame and may dash in the same frame,
// sometimes over frames without a physics step in between.
TEST_F(FrameAllocation, MovingAndDashingPlayerAllocatesNothing)
{
    SettingsManager& settings = *SettingsManager::instance();
    const auto savedUseController = settings.useController;
    const auto savedBindings = settings.keyBindings;
    settings.useController = {false, false, false, false};
    using Key = sf::Keyboard::Key;
    settings.keyBindings["player1"] = {{"up", Key::W},    {"left", Key::A},    {"down", Key::S},
                                       {"right", Key::D}, {"deflect", Key::Q}, {"dash", Key::LShift}};
    MatchPhase::set(MatchPhase::Phase::Playing);

    auto object = std::make_shared<GameObject>("Player", ObjectFlag::Player | ObjectFlag::PlayScene,
                                               sf::Vector2f(100.f, 100.f));
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, 0.25f);
    auto controller = std::make_shared<PlayerController>(object, 0, sf::Vector2f(0.f, 0.f), 500.f);
    object->addComponent(body);
    object->addComponent(controller);
    object->setActive(true);
    GameObjectManager::instance()->add(object);
    PhysicsManager::instance()->bodies.push_back(body);
    EXPECT_TRUE(controller->init());
    // The physics manager sizes its own lists on its first step.
    PhysicsManager::instance()->step(frame);

    controller->direction = {1.f, 0.f};
    long made = 0;
    {
        AllocationCount count;
        controller->keyPressed(Key::LShift);  // dash
        controller->update(frame);            // first frame: no step
        controller->update(frame);
        PhysicsManager::instance()->step(frame);
        for (int i = 0; i < 5; ++i) {
            controller->update(frame);
            PhysicsManager::instance()->step(frame);
        }
        made = count.stop();
    }
    EXPECT_EQ(made, 0);
    EXPECT_LT(controller->timeSinceDash, 1.f);  // the dash went through

    MatchPhase::set(MatchPhase::Phase::Menu);
    settings.useController = savedUseController;
    settings.keyBindings = savedBindings;
}
