#include "audio/AudioComponent.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/RecordBook.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "support/ScreenFixture.hpp"
#include "support/ScriptedDevices.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The results screen and the pause overlay on the shipped assets and map
// (two players by default).
class Screens : public ScreenTest {
protected:
    const std::vector<std::shared_ptr<GameObject>>& players() const { return GameObjectManager::instance()->players; }
    static ScoreComponent& score(const GameObject& player) { return *player.getComponent<ScoreComponent>(); }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> found;
        for (const auto& widget : gui->getWidgets()) {
            if (const auto label = std::dynamic_pointer_cast<ui::Label>(widget))
                found.push_back(label->getText());
        }
        return found;
    }
    bool shows(const std::string& text) const
    {
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::vector<std::shared_ptr<ui::BitmapButton>> buttons() const
    {
        std::vector<std::shared_ptr<ui::BitmapButton>> found;
        for (const auto& widget : gui->getWidgets()) {
            if (auto button = std::dynamic_pointer_cast<ui::BitmapButton>(widget))
                found.push_back(button);
        }
        return found;
    }

    // Both players out with the given scores and times, then the frames
    // until the results screen.
    void finishWith(int first, float firstAlive, int second, float secondAlive)
    {
        enter("PlayState");
        score(*players()[0]).score = first;
        score(*players()[0]).aliveTime = firstAlive;
        score(*players()[1]).score = second;
        score(*players()[1]).aliveTime = secondAlive;
        for (const auto& player : players())
            player->setActive(false);
        for (int frame = 0; frame < 120 && current() == "PlayState"; ++frame)
            states.current->update(1.f / 60.f);
        ASSERT_EQ(current(), "DeathState");
    }

    ScriptedDevices devices;
    ScopedDevices scoped{devices};
};

}  // namespace

TEST_F(Screens, ResultsShowEveryPlayersScoreTimeAndTheWinner)
{
    finishWith(12, 14.04f, 31, 27.5f);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Gameover", "Jukebox"}));
    for (const char* text : {"Player 1", "Player 2", "12", "31", "14.0 s", "27.5 s", "Player 2 wins", "WINNER"})
        EXPECT_TRUE(shows(text)) << text;
    const auto all = texts();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("WINNER")), 1);

    const auto found = buttons();
    ASSERT_EQ(found.size(), 2u);
    expectImageOnly(*found[0], guiTexture("retryTexture"), guiTexture("retryTextureHover"));
    expectImageOnly(*found[1], guiTexture("menuTexture"), guiTexture("menuTextureHover"));
    for (const auto& button : found) {
        EXPECT_TRUE(button->getImage()->isLoaded());
        EXPECT_EQ(button->getSize(), sf::Vector2f(194.f, 96.f));
    }
}

TEST_F(Screens, ResultsShowTheMapsBestBesideTheMatchAndANewRecord)
{
    *RecordBook::instance() = RecordBook();  // nothing kept from earlier tests
    finishWith(12, 14.04f, 31, 27.5f);
    EXPECT_TRUE(shows("NEW RECORD"));
    EXPECT_TRUE(shows("MAP BEST"));
    auto all = texts();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("31")), 2);  // the row and the best
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("27.5 s")), 2);
    EXPECT_NE(folder->readFile("records.txt").find("topdowntest01.tmx = 27.50 31 none\n"), std::string::npos)
        << folder->readFile("records.txt");

    enter("MainMenuState");
    finishWith(3, 5.f, 2, 4.f);
    EXPECT_FALSE(shows("NEW RECORD"));
    all = texts();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("31")), 1);  // the best only
    EXPECT_TRUE(shows("27.5 s"));
    EXPECT_TRUE(shows("Player 1 wins"));
}

TEST_F(Screens, ASoloResultSaysHowLongThePlayerLivedAndWhichMedal)
{
    MatchSummary& summary = states.playState->summary;
    summary = MatchSummary();
    PlayerResult alone;
    alone.number = 1;
    alone.score = 70;
    alone.secondsAlive = 64.2f;
    summary.players.push_back(alone);
    summary.markWinners();
    enter("DeathState");
    EXPECT_TRUE(shows("You lasted 64.2 s: silver medal"));
    EXPECT_FALSE(shows("Player 1 wins"));
    EXPECT_FALSE(shows("WINNER"));
}

TEST_F(Screens, ATieIsSharedOnTheResults)
{
    finishWith(20, 10.f, 20, 11.f);
    EXPECT_TRUE(shows("Players 1 and 2 share the win"));
    const auto all = texts();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("WINNER")), 2);
}

// The results stay until a button or Escape is used.
TEST_F(Screens, ResultsStayUntilRetryMenuOrEscape)
{
    finishWith(5, 3.f, 6, 4.f);
    for (int frame = 0; frame < 300; ++frame)
        states.current->update(1.f / 60.f);
    EXPECT_EQ(current(), "DeathState");

    // Retry: a new match with the same players, no points and a fresh pace.
    clickCentre(*buttons()[0]);
    ASSERT_EQ(current(), "PlayState");
    ASSERT_EQ(players().size(), 2u);
    for (const auto& player : players()) {
        EXPECT_TRUE(player->isActive());
        EXPECT_EQ(score(*player).score, 0);
        EXPECT_EQ(score(*player).aliveTime, 0.f);
        EXPECT_EQ(score(*player).pointInterval, 1.f);
    }

    finishWith(5, 3.f, 6, 4.f);
    clickCentre(*buttons()[1]);
    EXPECT_EQ(current(), "MainMenuState");

    // Escape, and B on a gamepad, lead to the main menu; nothing else does.
    finishWith(5, 3.f, 6, 4.f);
    key(sf::Keyboard::P);
    states.current->update(0.f);
    EXPECT_EQ(current(), "DeathState");
    key(sf::Keyboard::Escape);
    EXPECT_EQ(current(), "MainMenuState");

    finishWith(5, 3.f, 6, 4.f);
    sf::Event padB{};
    padB.type = sf::Event::JoystickButtonPressed;
    padB.joystickButton.joystickId = 0;
    padB.joystickButton.button = 1;
    gui->handleEvent(padB);
    EXPECT_EQ(current(), "MainMenuState");
}

// While paused nothing of the match moves: bodies, spawner timers, scores,
// the jukebox's track timer; resuming carries on from there.
TEST_F(Screens, PauseFreezesTheMatchAndResumeCarriesOn)
{
    enter("PlayState");
    auto body = players()[0]->getComponent<RigidBodyComponent>();
    body->setVelocity({200.f, 0.f});
    runFrames(5);
    devices.press(sf::Keyboard::P);
    runFrames(2);
    ASSERT_EQ(current(), "PauseState");
    devices.release(sf::Keyboard::P);

    const sf::Vector2f position = players()[0]->getPosition();
    const float alive = score(*players()[0]).aliveTime;
    const int points = score(*players()[0]).score;
    std::vector<float> timers;
    for (const auto& registered : GameObjectManager::instance()->objects) {
        if (const auto spawner = registered->getComponent<SpawnerController>())
            timers.push_back(spawner->fireTimer);
    }
    ASSERT_FALSE(timers.empty());
    const auto jukebox = object("Jukebox")->getComponent<AudioComponent>();
    const float trackTime = jukebox->elapsed;

    runFrames(20);
    EXPECT_EQ(current(), "PauseState");
    EXPECT_EQ(players()[0]->getPosition(), position);
    EXPECT_EQ(score(*players()[0]).aliveTime, alive);
    EXPECT_EQ(score(*players()[0]).score, points);
    std::size_t i = 0;
    for (const auto& registered : GameObjectManager::instance()->objects) {
        if (const auto spawner = registered->getComponent<SpawnerController>()) {
            EXPECT_EQ(spawner->fireTimer, timers[i++]);
        }
    }
    EXPECT_EQ(jukebox->elapsed, trackTime);
    // The overlay sits over the HUD: "Paused", Resume and Main menu.
    EXPECT_TRUE(shows("Paused"));
    EXPECT_TRUE(shows(std::to_string(points)));
    const auto found = buttons();
    ASSERT_EQ(found.size(), 2u);
    expectImageOnly(*found[0], guiTexture("resumeTexture"), guiTexture("resumeTextureHover"));
    expectImageOnly(*found[1], guiTexture("menuTexture"), guiTexture("menuTextureHover"));

    // Resume: the same match goes on, the HUD without the overlay.
    clickCentre(*found[0]);
    ASSERT_EQ(current(), "PlayState");
    EXPECT_FALSE(shows("Paused"));
    EXPECT_EQ(players()[0]->getPosition(), position);
    runFrames(5);
    EXPECT_NE(players()[0]->getPosition(), position);
    EXPECT_GT(score(*players()[0]).aliveTime, alive);

    // P pauses and resumes alike; Main menu leaves the match.
    devices.press(sf::Keyboard::P);
    runFrames(1);
    ASSERT_EQ(current(), "PauseState");
    devices.release(sf::Keyboard::P);
    runFrames(1);
    devices.press(sf::Keyboard::P);
    runFrames(1);
    EXPECT_EQ(current(), "PlayState");
    devices.release(sf::Keyboard::P);
    runFrames(1);
    devices.connect(1);
    devices.pressButton(1, Button::Start);
    runFrames(1);
    ASSERT_EQ(current(), "PauseState");
    clickCentre(*buttons()[1]);
    EXPECT_EQ(current(), "MainMenuState");
}
