#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/DeathState.hpp"
#include "states/GameStateManager.hpp"
#include "states/PauseState.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

namespace {

class StateMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        marker = std::make_shared<GameObject>("Marker", 0);
        GameObjectManager::instance()->add(marker);
    }
    void TearDown() override { resetRegistries(); }

    // The screen states switch every object off on entry, so an active
    // marker shows whether an init ran.
    void arm() { marker->setActive(true); }
    bool initRan() const { return !marker->isActive(); }

    std::shared_ptr<GameObject> marker;
};

} // namespace

TEST_F(StateMachine, NamesTheCurrentState)
{
    GameStateManager* states = GameStateManager::instance();
    EXPECT_EQ(states->currentStateName(), "");
    const std::pair<std::shared_ptr<GameState>, const char*> cases[] = {
        {states->playState, "PlayState"},       {states->mainMenuState, "MainMenuState"},
        {states->deathState, "DeathState"},     {states->pauseState, "PauseState"},
        {states->creditsState, "CreditsState"}, {states->optionsState, "OptionsState"},
    };
    for (const auto& [state, name] : cases) {
        states->current = state;
        EXPECT_EQ(states->currentStateName(), name);
    }
}

TEST_F(StateMachine, SwitchesByExactNameOnly)
{
    GameStateManager* states = GameStateManager::instance();
    states->current = states->deathState;
    for (const char* name : {"pausestate", "Pause", "PauseState ", "", "Nothing"}) {
        states->changeState(name);
        EXPECT_EQ(states->current, states->deathState) << name;
    }
    states->changeState("PauseState");
    EXPECT_EQ(states->current, states->pauseState);
    states->changeState("DeathState");
    EXPECT_EQ(states->current, states->deathState);
}

TEST_F(StateMachine, EnteringRunsInitAtOnceButNeverReentersTheCurrentState)
{
    GameStateManager* states = GameStateManager::instance();
    states->current = states->deathState;
    arm();
    states->changeState("CreditsState");
    EXPECT_EQ(states->currentStateName(), "CreditsState");
    EXPECT_TRUE(initRan());

    arm();
    states->changeState("CreditsState");
    EXPECT_FALSE(initRan());
}
