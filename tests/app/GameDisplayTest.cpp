/*
 * Runs the game's frame loop with a state whose update throws std::bad_alloc, and checks that the
 * exception turns into a false result and a logged error. The test fills in the game's manager
 * pointers by hand and makes the failing state current before the loop starts. The log is captured
 * only around that call.
 */
#include "app/Game.hpp"
#include "core/Debug.hpp"
#include "display/GuiContext.hpp"
#include "input/InputManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "states/GameState.hpp"
#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// A screen whose every frame asks for more memory than there is.
class OutOfMemoryState : public GameState {
public:
    bool init(Game*) override { return true; }
    void update(float) override
    {
        // Counted before the throw, so a count of 1 proves that no further frame was tried.
        ++frames;
        throw std::bad_alloc();
    }
    int frames = 0;
};

}  // namespace

TEST_F(ScreenTest, AFrameThatRunsOutOfMemoryEndsTheLoopWithAnErrorForTheShutdownToSave)
{
    game.inputManager = InputManager::instance();
    game.physicsManager = PhysicsManager::instance();
    game.updateManager = UpdateManager::instance();
    game.renderManager = RenderManager::instance();
    game.gameStateManager = &states;
    game.gui = &GuiContext::instance()->gui;
    const auto failing = std::make_shared<OutOfMemoryState>();
    states.current = failing;
    std::vector<std::string> lines;
    Debug::capture = &lines;
    const bool ran = game.runFrames();
    // The capture points at a local vector, so it has to be cleared before that vector goes out of
    // scope.
    Debug::capture = nullptr;
    EXPECT_FALSE(ran);
    EXPECT_EQ(failing->frames, 1);
    EXPECT_THAT(lines,
                Contains(HasSubstr("[ERROR][Game]Out of memory while running; saving the settings and quitting")));
}
