#include "audio/AudioComponent.hpp"
#include "core/BotLevel.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/RecordBook.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "input/BotKeyboard.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchSummary.hpp"
#include "states/PauseState.hpp"
#include "states/PlayState.hpp"
#include "support/Registries.hpp"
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

    // Both players out with the given scores and times, then the frames
    // until the results screen.
    void finishWith(int first, float firstAlive, int second, float secondAlive)
    {
        startMatch();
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

// A bot's figures are on its row, but only people set the map's records.
TEST_F(Screens, OnlyPeopleSetRecords)
{
    *RecordBook::instance() = RecordBook();
    settings.bots[1] = BotLevel::Hard;
    finishWith(12, 14.04f, 31, 27.5f);  // the bot did better
    EXPECT_TRUE(shows("NEW RECORD"));
    EXPECT_TRUE(shows("31"));
    EXPECT_NE(folder->readFile("records.txt").find("topdowntest01.tmx = 14.04 12 none\n"), std::string::npos)
        << folder->readFile("records.txt");

    settings.bots[0] = BotLevel::Easy;
    enter("MainMenuState");
    finishWith(50, 60.f, 40, 50.f);  // bots only
    EXPECT_FALSE(shows("NEW RECORD"));
    EXPECT_TRUE(shows("MAP BEST"));
    EXPECT_NE(folder->readFile("records.txt").find("topdowntest01.tmx = 14.04 12 none\n"), std::string::npos)
        << folder->readFile("records.txt");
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

TEST_F(Screens, ATieInScoreGoesToTheLastShipStandingAndOnlyAFullTieIsShared)
{
    finishWith(20, 10.f, 20, 10.3f);
    EXPECT_TRUE(shows("Player 2 wins"));
    auto all = texts();
    EXPECT_EQ(std::count(all.begin(), all.end(), std::string("WINNER")), 1);

    finishWith(20, 11.f, 20, 11.f);
    EXPECT_TRUE(shows("Players 1 and 2 share the win"));
    all = texts();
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
    startMatch();
    // Player 1 drives right throughout, paused or not.
    devices.press(sf::Keyboard::D);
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
    // The overlay sits over the HUD: "Paused", Resume, Main menu and Quit game.
    EXPECT_TRUE(shows("Paused"));
    EXPECT_TRUE(shows(std::to_string(points)));
    const auto found = buttons();
    ASSERT_EQ(found.size(), 3u);
    expectImageOnly(*found[0], guiTexture("resumeTexture"), guiTexture("resumeTextureHover"));
    expectImageOnly(*found[1], guiTexture("menuTexture"), guiTexture("menuTextureHover"));
    expectImageOnly(*found[2], guiTexture("quitGameTexture"), guiTexture("quitGameTextureHover"));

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

// Escape in a match pauses it (a mistyped key loses nothing) and Escape on
// the pause screen carries on; Quit game there closes the game, and the log
// has the match that was left. On the main menu Escape closes the game.
TEST_F(Screens, EscapePausesAMatchAndQuitGameClosesTheGame)
{
    for (const bool duringTheCount : {true, false}) {
        SCOPED_TRACE(duringTheCount ? "during the count" : "in play");
        if (duringTheCount)
            enter("PlayState");
        else
            startMatch();
        runFrames(2);
        devices.press(sf::Keyboard::Escape);
        runFrames(2);
        ASSERT_EQ(current(), "PauseState");
        EXPECT_TRUE(game.window.isOpen());
        // Still held: nothing more happens until it is pressed again.
        runFrames(2);
        EXPECT_EQ(current(), "PauseState");
        devices.release(sf::Keyboard::Escape);
        runFrames(1);
        devices.press(sf::Keyboard::Escape);
        runFrames(1);
        EXPECT_EQ(current(), "PlayState");
        EXPECT_EQ(states.playState->counting(), duringTheCount);
        devices.release(sf::Keyboard::Escape);
        runFrames(1);
    }

    devices.press(sf::Keyboard::Escape);
    runFrames(1);
    devices.release(sf::Keyboard::Escape);
    ASSERT_EQ(current(), "PauseState");
    LogCapture log;
    clickCentre(*buttons()[2]);
    // The frame loop closes the window once asked.
    runFrames(1);
    EXPECT_FALSE(game.window.isOpen());
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("[INFO][PlayState]Match left after ", 0) == 0;
    }));
}

TEST_F(Screens, EscapeOnTheMainMenuClosesTheGameButNotTheEscapeThatLedThere)
{
    enter("OptionsState");
    devices.press(sf::Keyboard::Escape);
    key(sf::Keyboard::Escape, KeyAction::Press);  // the options' Back
    ASSERT_EQ(current(), "MainMenuState");
    runFrames(3);
    EXPECT_TRUE(game.window.isOpen());
    devices.release(sf::Keyboard::Escape);
    key(sf::Keyboard::Escape, KeyAction::Release);
    runFrames(1);
    devices.press(sf::Keyboard::Escape);
    runFrames(1);
    EXPECT_FALSE(game.window.isOpen());
}

// Bots wait out the count as people do: their ships stand and their keys
// stay up (a dash would skip the count for everyone), and they fly once
// it is over.
TEST_F(Screens, BotsWaitOutTheCount)
{
    settings.players = 2;
    settings.bots = {BotLevel::None, BotLevel::Hard, BotLevel::None, BotLevel::None};
    enter("PlayState");
    ASSERT_TRUE(states.playState->counting());
    ASSERT_EQ(players().size(), 2u);
    const GameObject& bot = *players()[1];
    const int botPlayer = bot.getComponent<PlayerController>()->playerId;
    const sf::Vector2f start = bot.getPosition();
    const BotKeyboard& keys = InputManager::instance()->bots;
    std::vector<std::string> seen;
    // The real frame loop, its clock included: the count takes its three seconds.
    for (int frame = 0; frame < 2000 && states.playState->counting(); ++frame) {
        runFrames(1);
        for (const char* number : {"3", "2", "1"}) {
            if (shows(number) && (seen.empty() || seen.back() != number))
                seen.push_back(number);
        }
        EXPECT_EQ(bot.getPosition(), start);
        for (std::size_t action = 0; action < BotKeyboard::actionCount; ++action)
            EXPECT_FALSE(keys.holding(botPlayer, action)) << SettingsManager::actionNames[action];
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    ASSERT_FALSE(states.playState->counting());
    // Within a few seconds of play the bot has pressed a key. Counted in
    // simulated time, not frames: the opening is quiet, a bot stands until
    // the first bullets come near, and a fast machine runs many frames a second.
    bool pressed = false;
    float played = 0.f;
    while (played < 10.f && !pressed) {
        runFrames(1);
        played += game.simulatedTime;
        for (std::size_t action = 0; action < BotKeyboard::actionCount; ++action)
            pressed = pressed || keys.holding(botPlayer, action);
    }
    EXPECT_TRUE(pressed) << "after " << played << " s of play";
}

// A match opens with 3-2-1-GO while the field stands still; GO shields every
// ship for 2 s, a bullet through a shielded ship does nothing. A player's
// dash skips the count without dashing, and Retry counts again.
TEST_F(Screens, AMatchOpensWithACountThenShieldsEveryShip)
{
    enter("PlayState");
    ASSERT_TRUE(states.playState->counting());
    EXPECT_FALSE(states.playState->runsSimulation());
    EXPECT_TRUE(shows("3"));
    const sf::Vector2f start = players()[0]->getPosition();
    std::vector<float> timers;
    for (const auto& registered : GameObjectManager::instance()->objects) {
        if (const auto spawner = registered->getComponent<SpawnerController>())
            timers.push_back(spawner->fireTimer);
    }
    devices.press(sf::Keyboard::D);  // held through the count: the ship goes at GO
    // The frame that loaded the map is long; it does not eat the count.
    states.playState->update(2.f);
    EXPECT_TRUE(states.playState->counting());
    std::vector<std::string> seen;
    for (int frame = 0; frame < 400 && states.playState->counting(); ++frame) {
        states.playState->update(1.f / 60.f);
        for (const char* number : {"3", "2", "1"}) {
            if (shows(number) && (seen.empty() || seen.back() != number))
                seen.push_back(number);
        }
        EXPECT_EQ(players()[0]->getPosition(), start);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    ASSERT_FALSE(states.playState->counting());
    EXPECT_TRUE(shows("GO"));
    std::size_t i = 0;
    for (const auto& registered : GameObjectManager::instance()->objects) {
        if (const auto spawner = registered->getComponent<SpawnerController>()) {
            EXPECT_EQ(spawner->fireTimer, timers[i++]);  // stood still through the count
        }
    }
    for (const auto& player : players()) {
        const auto& controller = *player->getComponent<PlayerController>();
        EXPECT_FLOAT_EQ(controller.shieldTime(), PlayState::shieldSeconds);
        EXPECT_TRUE(player->getComponent<RigidBodyComponent>()->untouchable);
    }
    runFrames(10);
    EXPECT_NE(players()[0]->getPosition(), start);
    devices.release(sf::Keyboard::D);

    // Retry (the play state entered again) counts again; the dash key skips
    // the count, and it is no dash.
    enter("MainMenuState");
    enter("PlayState");
    ASSERT_TRUE(states.playState->counting());
    const auto& controller = *players()[0]->getComponent<PlayerController>();
    const float sinceDash = controller.timeSinceDash;
    devices.press(sf::Keyboard::LShift);
    runFrames(2);
    EXPECT_FALSE(states.playState->counting());
    EXPECT_GE(controller.timeSinceDash, sinceDash);
    devices.release(sf::Keyboard::LShift);
}

// The pause panel goes where no ship is, so every player still sees their
// ship; in the middle of the field when that is free.
TEST_F(Screens, ThePausePanelLeavesEveryShipInView)
{
    const sf::Vector2f panelSize(540.f, 450.f);
    const sf::Vector2f middle(690.f, 360.f);
    const struct {
        const char* name;
        sf::Vector2f first, second;
        bool inTheMiddle;
    } cases[] = {
        {"both in the middle", {832.f, 416.f}, {1088.f, 640.f}, false},
        {"both in corners", {100.f, 100.f}, {1700.f, 900.f}, true},
        {"one in the middle, one above it", {900.f, 500.f}, {900.f, 200.f}, false},
        {"one just clear of the middle", {660.f - 32.f, 500.f}, {1500.f, 900.f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter("MainMenuState");
        startMatch();
        players()[0]->setPosition(c.first);
        players()[1]->setPosition(c.second);
        devices.press(sf::Keyboard::P);
        runFrames(1);
        devices.release(sf::Keyboard::P);
        ASSERT_EQ(current(), "PauseState");
        const sf::Vector2f at = PauseState::panelPlace();
        EXPECT_EQ(at == middle, c.inTheMiddle) << at.x << ", " << at.y;
        for (const auto& player : players()) {
            const sf::Vector2f ship = GuiContext::instance()->mapToScene(player->getPosition());
            const bool overlaps = ship.x + 32.f > at.x && ship.x < at.x + panelSize.x && ship.y + 32.f > at.y
                && ship.y < at.y + panelSize.y;
            EXPECT_FALSE(overlaps) << "ship at " << ship.x << ", " << ship.y;
        }
        // The buttons come with the panel: Resume, Main menu, Quit game.
        const auto found = buttons();
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0]->getPosition(), at + sf::Vector2f(50.f, 200.f));
        EXPECT_EQ(found[1]->getPosition(), at + sf::Vector2f(296.f, 200.f));
        EXPECT_EQ(found[2]->getPosition(), at + sf::Vector2f(173.f, 330.f));
        clickCentre(*found[0]);
        ASSERT_EQ(current(), "PlayState");
    }
}

// In a long, busy match no text of the results runs into another, and
// "NEW RECORD" stays on the panel: a medal's name beside "MAP BEST" leaves
// room for it, and a bot who wins keeps its tags clear of a five-digit score.
TEST_F(Screens, ResultsTextsOverlapNothing)
{
    const struct {
        const char* name;
        std::size_t players;
        Medal medal;
        std::size_t bot;  // the player flown by a bot
        int score;        // the first player's; each next one a point more
    } cases[] = {{"alone, with a medal", 1, Medal::Silver, 2, 4321},
                 {"four, no medal", 4, Medal::None, 2, 4321},
                 {"four, a bot wins with five digits", 4, Medal::None, 3, 45210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSummary& summary = states.playState->summary;
        summary = MatchSummary();
        for (std::size_t i = 0; i < c.players; ++i) {
            PlayerResult result;
            result.number = static_cast<int>(i) + 1;
            // A long, busy match.
            result.score = c.score + static_cast<int>(i);
            result.secondsAlive = 312.5f;
            result.grazes = 345;
            result.deflects = 67;
            result.knockouts = 18;
            result.turretHits = 19;
            result.bot = i == c.bot ? BotLevel::Normal : BotLevel::None;
            summary.players.push_back(result);
        }
        summary.markWinners();
        summary.recorded = true;
        summary.best.bestScore = c.score + 3;
        summary.best.longestSeconds = 312.5f;
        summary.best.medal = c.medal;
        summary.broken.score = true;
        summary.broken.time = true;
        summary.broken.medal = c.medal != Medal::None;
        enter("MainMenuState");
        enter("DeathState");
        ASSERT_TRUE(shows("NEW RECORD"));
        std::vector<std::shared_ptr<ui::Label>> labels;
        for (const auto& widget : gui->getWidgets()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(widget); label && !label->getText().empty())
                labels.push_back(label);
        }
        // The text's own box: a centred line spans the screen, its letters do not.
        const auto inked = [](const ui::Label& label) {
            sf::Vector2f at = label.getAbsolutePosition();
            sf::Vector2f size = label.getSize();
            if (label.getHorizontalAlignment() == ui::Label::HorizontalAlignment::Center && size.x >= 1920.f) {
                const auto probe = ui::Label::create(label.getText());
                probe->setTextSize(label.getTextSize());
                probe->setBold(label.isBold());
                const float width = probe->getSize().x;
                at.x += (size.x - width) / 2.f;
                size.x = width;
            }
            return sf::FloatRect(at, size);
        };
        const auto tag = std::find_if(labels.begin(), labels.end(),
                                      [](const auto& label) { return label->getText() == "NEW RECORD"; });
        ASSERT_NE(tag, labels.end());
        // Inside the panel the results picture draws (x 460 to 1460).
        EXPECT_GE((*tag)->getAbsolutePosition().x, 470.f);
        for (std::size_t a = 0; a < labels.size(); ++a) {
            for (std::size_t b = a + 1; b < labels.size(); ++b) {
                EXPECT_FALSE(inked(*labels[a]).intersects(inked(*labels[b])))
                    << "\"" << labels[a]->getText() << "\" and \"" << labels[b]->getText() << "\"";
            }
        }
    }
}
