#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/ReplayLibrary.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "states/ReplayWatch.hpp"
#include "states/ReplaysState.hpp"
#include "support/Registries.hpp"
#include "support/ScreenFixture.hpp"
#include "support/ScriptedDevices.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A match recorded through the frame loop's own middle (Game::simulate),
// its results, its replay, and the Replays list, on the shipped arena.
class Replays : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        connectGame();
    }

    const std::vector<std::shared_ptr<GameObject>>& players() const { return GameObjectManager::instance()->players; }

    // The count is skipped, player 1 flies right for a second, one frame stalls for 0.6 s, the
    // match is paused with P for half a second while the keys change, then
    // it goes on; both players are put out and the frames run to the
    // results. `where` gets the players' places just before they go out.
    void playRecordedMatch()
    {
        enter("PlayState");
        // Player 1's dash skips the count; the replay skips it the same way.
        devices.press(sf::Keyboard::LShift);
        step(1.f / 60.f);
        devices.release(sf::Keyboard::LShift);
        ASSERT_FALSE(states.playState->counting());
        devices.press(sf::Keyboard::D);
        for (int frame = 0; frame < 60; ++frame)
            step(1.f / 60.f);
        step(0.6f);
        tapPause();
        ASSERT_EQ(current(), "PauseState");
        devices.release(sf::Keyboard::D);
        devices.press(sf::Keyboard::S);
        for (int frame = 0; frame < 30; ++frame)
            step(1.f / 60.f);
        tapPause();
        ASSERT_EQ(current(), "PlayState");
        for (int frame = 0; frame < 30; ++frame)
            step(1.f / 60.f);
        devices.release(sf::Keyboard::S);
        where.clear();
        for (const auto& player : players())
            where.push_back(player->getPosition());
        framesBeforeOut = simulated;
        for (const auto& player : players())
            player->setActive(false);
        for (int frame = 0; frame < 200 && current() == "PlayState"; ++frame)
            step(1.f / 60.f);
        ASSERT_EQ(current(), "DeathState");
    }

    // One frame through the frame loop's middle, counted.
    void step(float seconds)
    {
        game.simulate(seconds);
        ++simulated;
    }

    // P down for a frame and up for the next.
    void tapPause()
    {
        devices.press(sf::Keyboard::P);
        step(1.f / 60.f);
        devices.release(sf::Keyboard::P);
        step(1.f / 60.f);
    }

    std::uint32_t simulated = 0;
    std::vector<sf::Vector2f> where;
    std::uint32_t framesBeforeOut = 0;
    ScriptedDevices devices;
    ScopedDevices scoped{devices};
};

}  // namespace

TEST_F(Replays, TheResultsReplayShowsTheMatchToItsEndAndEscapeLeadsBack)
{
    playRecordedMatch();
    const auto& recorded = states.playState->lastReplay;
    ASSERT_TRUE(recorded);
    // The frames up to the one that found everybody out.
    EXPECT_EQ(recorded->frameCount, framesBeforeOut + 1);
    EXPECT_FALSE(states.playState->lastReplayFile.empty());
    EXPECT_TRUE(std::filesystem::exists(folder->path("bin") / states.playState->lastReplayFile));

    const auto found = buttons();
    ASSERT_EQ(found.size(), 3u);  // Retry, Replay, Main menu
    clickCentre(*found[1]);
    ASSERT_EQ(current(), "PlayState");
    const ReplayWatch* watch = states.playState->watching();
    ASSERT_NE(watch, nullptr);
    // The players fly as recorded, the match's pause included; the keyboard
    // says nothing to them.
    devices.press(sf::Keyboard::A);
    int calls = 0;
    while (watch->framesPlayed < framesBeforeOut && calls < 10000) {
        ASSERT_TRUE(states.playState->playBack(game, 1.f / 1000.f));
        ++calls;
    }
    ASSERT_EQ(watch->framesPlayed, framesBeforeOut);
    ASSERT_EQ(players().size(), where.size());
    for (std::size_t i = 0; i < where.size(); ++i) {
        EXPECT_EQ(players()[i]->getPosition(), where[i]) << "player " << i + 1;
        EXPECT_TRUE(players()[i]->isActive());
    }
    EXPECT_NE(where[0], players()[0]->spawnPosition);  // it did fly
    // Real frames of 1/60 s at normal speed: the 0.6 s stall of the match
    // plays too, and the replay ends.
    int frames = 0;
    while (!watch->ended && frames < 400) {
        ASSERT_TRUE(states.playState->playBack(game, 1.f / 60.f));
        ++frames;
    }
    EXPECT_TRUE(watch->ended);
    EXPECT_EQ(watch->framesPlayed, framesBeforeOut + 1);
    EXPECT_EQ(current(), "PlayState");  // it stays on the last frame

    key(sf::Keyboard::Escape);
    EXPECT_EQ(current(), "DeathState");
    EXPECT_EQ(states.playState->watching(), nullptr);
    // The keyboard is the input manager's again.
    EXPECT_EQ(InputManager::instance()->installedDevices(), &devices);
}

TEST_F(Replays, TheListShowsEachReplayAndDeletesOneOnlyWhenAskedTwice)
{
    playRecordedMatch();
    enter("MainMenuState");
    enter("ReplaysState");
    ASSERT_EQ(states.replaysState->entries.size(), 1u);
    const std::string row = ReplaysState::rowText(states.replaysState->entries[0]);
    EXPECT_NE(row.find("Arena"), std::string::npos) << row;
    EXPECT_NE(row.find("P1 "), std::string::npos) << row;

    auto found = buttons();  // Back, the row, its Delete
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1]->getText(), row);
    clickCentre(*found[2]);
    ASSERT_EQ(states.replaysState->entries.size(), 1u);  // only asked
    found = buttons();
    EXPECT_EQ(found[2]->getText(), "Really delete?");
    clickCentre(*found[2]);
    EXPECT_TRUE(states.replaysState->entries.empty());
    EXPECT_TRUE(ReplayLibrary().files().empty());

    key(sf::Keyboard::Escape);
    EXPECT_EQ(current(), "MainMenuState");
}

TEST_F(Replays, AReplayWhoseMapChangedIsListedWithTheReasonAndNotPlayed)
{
    playRecordedMatch();
    // The arena edited since.
    const auto map = folder->path("assets/Maps/topdowntest01.tmx");
    std::filesystem::path real = map;
    if (std::filesystem::is_symlink(map)) {
        real = std::filesystem::read_symlink(map);
        std::filesystem::remove(map);
        std::filesystem::copy_file(real, map);
    }
    folder->writeFile("assets/Maps/topdowntest01.tmx", folder->readFile("assets/Maps/topdowntest01.tmx") + "\n");
    enter("ReplaysState");
    ASSERT_EQ(states.replaysState->entries.size(), 1u);
    EXPECT_FALSE(states.replaysState->entries[0].playable());
    EXPECT_NE(ReplaysState::rowText(states.replaysState->entries[0]).find("recorded on another version of the map"),
              std::string::npos);
    clickCentre(*buttons()[1]);
    EXPECT_EQ(current(), "ReplaysState");
}

// However a match ends before its last ship is out (the window closed in
// play or in the pause, or Quit game followed by the shutdown), its replay
// is kept and its line written once.
TEST_F(Replays, AMatchTheGameClosesOnKeepsItsReplayAndOneLine)
{
    enum class Ending { ClosedInPlay, ClosedInPause, QuitGame };
    for (const Ending ending : {Ending::ClosedInPlay, Ending::ClosedInPause, Ending::QuitGame}) {
        SCOPED_TRACE(static_cast<int>(ending));
        enter("MainMenuState");
        startMatch();
        for (int frame = 0; frame < 30; ++frame)
            step(1.f / 60.f);
        if (ending != Ending::ClosedInPlay) {
            tapPause();
            ASSERT_EQ(current(), "PauseState");
        }
        LogCapture log;
        if (ending == Ending::QuitGame)
            clickCentre(*buttons()[2]);
        // What the shutdown does with the screen it closes on.
        states.current->quitting();
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& line) { return line.rfind("[INFO][PlayState]Match left after ", 0) == 0; }),
                  1);
        ASSERT_TRUE(states.playState->lastReplay);
        ASSERT_FALSE(states.playState->lastReplayFile.empty());
        EXPECT_TRUE(std::filesystem::exists(folder->path("bin") / states.playState->lastReplayFile));
        EXPECT_GE(states.playState->lastReplay->frameCount, 30u);
    }
}

// Closing the game while a replay plays saves the player's own settings,
// not the recorded match's, and writes no match line.
TEST_F(Replays, ClosingTheGameDuringAReplayKeepsThePlayersSettings)
{
    playRecordedMatch();
    settings.keyBinding("player1", "up") = sf::Keyboard::T;
    const std::uint32_t players = settings.players;
    clickCentre(*buttons()[1]);
    ASSERT_NE(states.playState->watching(), nullptr);
    ASSERT_EQ(settings.keyBinding("player1", "up"), sf::Keyboard::W);  // the recorded key
    LogCapture log;
    states.current->quitting();
    EXPECT_EQ(settings.keyBinding("player1", "up"), sf::Keyboard::T);
    EXPECT_EQ(settings.players, players);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Match left"), std::string::npos) << line;
}
