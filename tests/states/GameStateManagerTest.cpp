#include "states/GameStateManager.hpp"
#include "gameplay/MatchPhase.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/CreditsState.hpp"
#include "states/DeathState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MapSelectState.hpp"
#include "states/OptionsState.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Counts its entries; stands in for the pause state during a test.
class CountingPause : public PauseState {
public:
    bool init(Game*) override
    {
        // Counted before any nested switch, so the entry shows up even when another state is
        // current by the time the outer call returns.
        ++entries;
        // A state may switch again from its own init.
        if (switchTo)
            GameStateManager::instance()->changeState(switchTo);
        return true;
    }
    int entries = 0;
    // Null means that init stays in this state; otherwise it is the name handed to changeState.
    const char* switchTo = nullptr;
};

// Counts how it is entered; stands in for the death state, whose screen needs the assets.
class CountingDeath : public DeathState {
public:
    // Neither override calls its base version, so no screen is built. Separate counters let a test
    // tell a fresh entry from a resumed one.
    bool init(Game*) override
    {
        ++entries;
        return true;
    }
    bool resume(Game*) override
    {
        ++resumes;
        return true;
    }
    int entries = 0;
    int resumes = 0;
};

// Swaps the counting states into the shared manager for one test and puts the real ones back
// afterwards. GoogleTest builds a new fixture object for every test, so the counters start at zero
// each time.
class StateMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        GameStateManager* states = GameStateManager::instance();
        // Saved before the replacement, because the manager outlives the test and TearDown has to
        // give it back its own state.
        original = states->pauseState;
        counting = std::make_shared<CountingPause>();
        states->pauseState = counting;
        originalDeath = states->deathState;
        states->deathState = death;
    }
    void TearDown() override
    {
        GameStateManager::instance()->pauseState = original;
        GameStateManager::instance()->deathState = originalDeath;
        resetRegistries();
    }

    std::shared_ptr<PauseState> original;
    std::shared_ptr<CountingPause> counting;
    std::shared_ptr<DeathState> originalDeath;
    std::shared_ptr<CountingDeath> death = std::make_shared<CountingDeath>();
};

}  // namespace

TEST_F(StateMachine, NamesTheCurrentState)
{
    GameStateManager* states = GameStateManager::instance();
    // No state has been entered since the registries were reset, and the name is then an empty
    // string, not an error.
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
    // Near misses: wrong case, a missing suffix, a trailing space, an empty name and an unknown
    // one. Starting from the death state makes a wrong match with the pause state visible.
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
    states->changeState("PauseState");
    EXPECT_EQ(states->currentStateName(), "PauseState");
    EXPECT_EQ(counting->entries, 1);

    // Asking for the state that is already current must not run init again, so the count stays at
    // 1.
    states->changeState("PauseState");
    EXPECT_EQ(counting->entries, 1);

    // Only the current state is protected from being entered again: after a detour through the
    // death state, the pause state's init runs a second time and the count goes from 1 to 2.
    states->changeState("DeathState");
    states->changeState("PauseState");
    EXPECT_EQ(counting->entries, 2);
}

TEST_F(StateMachine, SwitchInsideInitTakesEffectBeforeTheCallReturns)
{
    GameStateManager* states = GameStateManager::instance();
    states->current = states->deathState;
    // The outer call enters the pause state, whose init raises entries to 1 and switches on to the
    // death state. Were the manager to set the current state only after init returned, the outer
    // call would overwrite the inner switch and the name would read PauseState.
    counting->switchTo = "DeathState";
    states->changeState("PauseState");
    EXPECT_EQ(counting->entries, 1);
    EXPECT_EQ(states->currentStateName(), "DeathState");
}

// Resuming carries a state on: resume runs instead of init, and, as with a
// switch, an unknown name or the current state's own name does nothing.
TEST_F(StateMachine, ResumeRunsResumeInsteadOfInit)
{
    GameStateManager* states = GameStateManager::instance();
    states->current = states->pauseState;
    // Differs from the real name in case alone, so it is ignored; the single resume counted below
    // belongs to the next call.
    states->resumeState("deathstate");
    states->resumeState("DeathState");
    EXPECT_EQ(states->current, states->deathState);
    EXPECT_EQ(death->resumes, 1);
    EXPECT_EQ(death->entries, 0);
    // The death state is current already, so resumes stays at 1.
    states->resumeState("DeathState");
    EXPECT_EQ(death->resumes, 1);
}

// Gameplay knows the screens only through the match phase: playing in the
// match, paused under the pause menu, and no match anywhere else.
TEST_F(StateMachine, EverySwitchSetsTheMatchPhaseOfTheStateEntered)
{
    GameStateManager* states = GameStateManager::instance();
    const std::pair<std::shared_ptr<GameState>, MatchPhase::Phase> cases[] = {
        {states->playState, MatchPhase::Phase::Playing},   {states->pauseState, MatchPhase::Phase::Paused},
        {states->mainMenuState, MatchPhase::Phase::Menu},  {states->deathState, MatchPhase::Phase::Menu},
        {states->creditsState, MatchPhase::Phase::Menu},   {states->optionsState, MatchPhase::Phase::Menu},
        {states->mapSelectState, MatchPhase::Phase::Menu},
    };
    for (const auto& [state, phase] : cases) {
        // Goes through setCurrent, not a plain assignment to current, since the phase is expected
        // to follow that call.
        states->setCurrent(state);
        EXPECT_EQ(MatchPhase::current(), phase) << states->currentStateName();
    }

    // Named switches and resumes must carry the phase along too: from Playing to Paused, then to
    // Menu.
    states->setCurrent(states->playState);
    states->changeState("PauseState");
    EXPECT_EQ(MatchPhase::current(), MatchPhase::Phase::Paused);
    states->resumeState("DeathState");
    EXPECT_EQ(MatchPhase::current(), MatchPhase::Phase::Menu);
    // Back to Playing first, so that Menu after the null state is a real change and not left over
    // from the resume above.
    states->setCurrent(states->playState);
    states->setCurrent(nullptr);
    EXPECT_EQ(MatchPhase::current(), MatchPhase::Phase::Menu);
}
