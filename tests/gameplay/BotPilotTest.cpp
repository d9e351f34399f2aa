#include "gameplay/BotPilot.hpp"

#include "assets/tmx/TmxMap.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/GameRandom.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float shipRadius = 16.f;
constexpr float bulletRadius = 11.f;  // the test scene's bullets
constexpr float touching = shipRadius + bulletRadius;

class Pilot : public ::testing::Test {
protected:
    LogCapture log;
};

sf::Vector2f centreOf(const GameObject& ship)
{
    return ship.getPosition() + sf::Vector2f(shipRadius, shipRadius);
}

// Sends pooled bullet `index` off from rest at `from` (its centre) along `course`.
void fire(HeadlessMatch& match, std::size_t index, sf::Vector2f from, sf::Vector2f course)
{
    GameObject& bullet = *match.bullets.at(index);
    bullet.setPosition(from - sf::Vector2f(bulletRadius, bulletRadius));
    bullet.setActive(true);
    bullet.getComponent<ProjectileController>()->launch(course.x, course.y);
}

const BotLevel levels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

std::string nameOf(BotLevel level)
{
    return botLevelName(level);
}

struct Dodge {
    bool survived = false;
    float offLine = 0.f;  // how far the ship's centre was from the bullet's line as the bullet passed
    bool inside = true;   // the centre never entered a wall
};

// A ship in a closed corridor 128 px high across the field, a bullet coming along its middle line.
Dodge corridor(BotLevel level)
{
    HeadlessMatch match(10);
    const sf::Vector2f start(960.f, 496.f);
    auto ship = match.addBotPlayer(start - sf::Vector2f(shipRadius, shipRadius), 0, level);
    match.addBlocker({0.f, 400.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 560.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 432.f}, {32.f, 128.f});
    match.addBlocker({1888.f, 432.f}, {32.f, 128.f});
    if (!match.start())
        return {};
    match.run(0.5f);
    const float line = start.y;
    fire(match, 0, {300.f, line}, {1.f, 0.f});
    const GameObject& bullet = *match.bullets[0];
    Dodge result;
    bool passed = false;
    for (int frame = 0; frame < 600 && bullet.isActive(); ++frame) {
        match.frame();
        const sf::Vector2f at = centreOf(*ship);
        if (at.y < 432.f || at.y > 560.f)
            result.inside = false;
        if (!passed && bullet.getPosition().x + bulletRadius >= at.x) {
            passed = true;
            result.offLine = std::fabs(at.y - line);
        }
    }
    result.survived = ship->isActive() && !bullet.isActive();
    return result;
}

// A ship resting against the top wall, a bullet coming straight up at it.
Dodge againstTheWall(BotLevel level)
{
    HeadlessMatch match(10);
    const sf::Vector2f start(960.f, 32.f + shipRadius + 1.f);
    auto ship = match.addBotPlayer(start - sf::Vector2f(shipRadius, shipRadius), 0, level);
    match.addBlocker({0.f, 0.f}, {1920.f, 32.f});
    if (!match.start())
        return {};
    // It settles first: a ship at the wall is where it wants to be only if it stays there.
    match.run(0.2f);
    const sf::Vector2f settled = centreOf(*ship);
    fire(match, 0, {settled.x, 900.f}, {0.f, -1.f});
    const GameObject& bullet = *match.bullets[0];
    Dodge result;
    bool passed = false;
    for (int frame = 0; frame < 900 && bullet.isActive(); ++frame) {
        match.frame();
        const sf::Vector2f at = centreOf(*ship);
        if (at.y < 32.f)
            result.inside = false;
        if (!passed && bullet.getPosition().y + bulletRadius <= at.y) {
            passed = true;
            result.offLine = std::fabs(at.x - settled.x);
        }
    }
    result.survived = ship->isActive() && !bullet.isActive();
    return result;
}

}  // namespace

// Without a pilot the ship on the line is hit, so the bullet is aimed true.
TEST_F(Pilot, InACorridorABotLeavesTheBulletsLine)
{
    EXPECT_FALSE(corridor(BotLevel::None).survived);
    for (const BotLevel level : levels) {
        SCOPED_TRACE(nameOf(level));
        const Dodge dodge = corridor(level);
        EXPECT_TRUE(dodge.survived);
        EXPECT_GT(dodge.offLine, touching);
        EXPECT_TRUE(dodge.inside);
    }
}

TEST_F(Pilot, AgainstAWallABotSlidesAlongIt)
{
    EXPECT_FALSE(againstTheWall(BotLevel::None).survived);
    for (const BotLevel level : levels) {
        SCOPED_TRACE(nameOf(level));
        const Dodge dodge = againstTheWall(level);
        EXPECT_TRUE(dodge.survived);
        EXPECT_GT(dodge.offLine, touching);
        EXPECT_TRUE(dodge.inside);
    }
}

// Player 1 is a person who presses nothing; the three bots fly around them.
TEST_F(Pilot, BotsPressOnlyTheirOwnPlayersKeys)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    ASSERT_EQ(map.error, "");
    GameRandom::instance()->seed(3);
    HeadlessMatch match;
    std::string error;
    ASSERT_TRUE(match.addMap(map, 0, error)) << error;
    auto person = match.addControlledPlayer({300.f, 300.f}, 0);
    for (int id = 1; id < 4; ++id)
        match.addBotPlayer({600.f + 300.f * static_cast<float>(id), 540.f}, id, BotLevel::Normal);
    ASSERT_TRUE(match.start());
    const BotKeyboard& bots = InputManager::instance()->bots;
    for (const sf::Keyboard::Key key : HeadlessMatch::controlKeys[0])
        EXPECT_FALSE(bots.claimed(key));
    bool botsPressed = false;
    for (int frame = 0; frame < 1800 && match.alivePlayers() > 1; ++frame) {
        match.frame();
        for (const sf::Keyboard::Key key : HeadlessMatch::controlKeys[0])
            ASSERT_FALSE(bots.isKeyPressed(key)) << "frame " << frame;
        for (int id = 1; id < 4; ++id) {
            for (std::size_t action = 0; action < BotKeyboard::actionCount; ++action) {
                const sf::Keyboard::Key key = HeadlessMatch::controlKeys[id][action];
                ASSERT_TRUE(bots.claimed(key));
                botsPressed = botsPressed || bots.isKeyPressed(key);
            }
        }
        if (person->isActive()) {
            ASSERT_EQ(person->getPosition(), sf::Vector2f(300.f, 300.f)) << "frame " << frame;
        }
    }
    EXPECT_TRUE(botsPressed);
}

namespace {

// The keyboard match of the controller tests, its players built as the game
// builds them (with a pilot) or without one.
std::uint64_t scriptedKeyboardMatch(bool withPilots, int& nextRandom)
{
    GameRandom::instance()->seed(11);
    HeadlessMatch match(200);
    for (int id = 0; id < 2; ++id) {
        const sf::Vector2f at(400.f, 300.f + 400.f * static_cast<float>(id));
        if (withPilots)
            match.addBotPlayer(at, id, BotLevel::None);
        else
            match.addControlledPlayer(at, id);
    }
    match.addBlocker({900.f, 200.f}, {100.f, 600.f});
    match.addSpawner({960.f, 60.f}, {0.f, 1.f}, 90.f);
    match.inputScript = [](float elapsed, ScriptedDevices& keys) {
        const auto& p1 = HeadlessMatch::controlKeys[0];
        const auto& p2 = HeadlessMatch::controlKeys[1];
        elapsed < 3.f ? keys.press(p1[3]) : keys.release(p1[3]);
        elapsed > 1.f && elapsed < 2.f ? keys.press(p1[5]) : keys.release(p1[5]);
        elapsed > 0.5f && elapsed < 6.f ? keys.press(p2[2]) : keys.release(p2[2]);
        elapsed > 4.f ? keys.press(p2[1]) : keys.release(p2[1]);
    };
    if (!match.start())
        return 0;
    match.run(20.f);
    nextRandom = GameRandom::instance()->next();
    return match.hash();
}

}  // namespace

// A pilot on a person's ship does nothing: the match, and the game's
// random numbers, go exactly as without it.
TEST_F(Pilot, APersonsShipPlaysAsWithoutAPilot)
{
    int randomWithout = 0;
    int randomWith = 0;
    const std::uint64_t without = scriptedKeyboardMatch(false, randomWithout);
    const std::uint64_t with = scriptedKeyboardMatch(true, randomWith);
    ASSERT_NE(without, 0u);
    EXPECT_EQ(with, without);
    EXPECT_EQ(randomWith, randomWithout);
}

namespace {

std::uint64_t fourBots(std::uint64_t botSeed, int& nextRandom)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    GameRandom::instance()->seed(5);
    HeadlessMatch match;
    std::string error;
    if (!map.error.empty() || !match.addMap(map, 4, error, false, BotLevel::Normal) || !match.start())
        return 0;
    for (std::size_t i = 0; i < match.players.size(); ++i)
        match.players[i]->getComponent<BotPilot>()->reseed(botSeed + i);
    match.run(30.f);
    nextRandom = GameRandom::instance()->next();
    return match.hash();
}

}  // namespace

// Bots draw from their own random numbers only: the same seeds give the same
// match, other seeds another match, and the spawners' draws are untouched.
TEST_F(Pilot, BotsAreDeterministicAndKeepToTheirOwnRandomNumbers)
{
    int first = 0;
    int again = 0;
    int other = 0;
    const std::uint64_t one = fourBots(1, first);
    ASSERT_NE(one, 0u);
    EXPECT_EQ(fourBots(1, again), one);
    EXPECT_NE(fourBots(1000, other), one);
    EXPECT_EQ(again, first);
}

// Each match start seeds the pilots afresh, from the player and the match.
TEST_F(Pilot, EveryMatchStartSeedsThePilot)
{
    HeadlessMatch match(10);
    auto first = match.addBotPlayer({300.f, 300.f}, 0, BotLevel::Hard);
    auto second = match.addBotPlayer({600.f, 300.f}, 1, BotLevel::Easy);
    ASSERT_TRUE(match.start());
    const BotPilot& a = *first->getComponent<BotPilot>();
    const BotPilot& b = *second->getComponent<BotPilot>();
    EXPECT_EQ(a.level, BotLevel::Hard);
    EXPECT_EQ(b.level, BotLevel::Easy);
    const std::uint64_t seedA = a.seed;
    EXPECT_NE(seedA, b.seed);
    ASSERT_TRUE(match.start());
    EXPECT_NE(a.seed, seedA);
}
