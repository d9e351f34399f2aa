#include "gameplay/BotGunner.hpp"

#include "core/BotLevel.hpp"
#include "core/PlayerHandling.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/TurretComponent.hpp"
#include "objects/GameObject.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float shipRadius = 16.f;

// Frames until the turret has fired: the seconds since the start then, or
// a negative time if it never did before `limit`.
float firstShot(HeadlessMatch& match, const TurretComponent& turrets, float limit)
{
    while (match.elapsed < limit) {
        match.frame();
        if (turrets.fired > 0)
            return static_cast<float>(match.elapsed);
    }
    return -1.f;
}

class Gunner : public ::testing::Test {
protected:
    void TearDown() override { SettingsManager::instance()->versus = versusBefore; }

    // A bot of `level` (player 1) put out at (960, 700), so its turret sits
    // on the field's bottom edge below, and a person (player 2) standing
    // at `survivor` (its centre). No walls.
    void setUp(HeadlessMatch& match, BotLevel level, sf::Vector2f survivor,
               const PlayerHandling& handling = PlayerHandling())
    {
        bot = match.addBotPlayer({960.f - shipRadius, 700.f - shipRadius}, 0, level);
        target = match.addControlledPlayer(survivor - sf::Vector2f(shipRadius, shipRadius), 1, handling);
        match.addVersus();
        ASSERT_TRUE(match.start());
        turrets = match.versus->getComponent<TurretComponent>().get();
        // Put out before its pilot has moved it: what hit it does not matter here.
        match.frame();
        bot->setActive(false);
        match.frame();
        ASSERT_TRUE(turrets->turrets[0].placed);
        placedAt = static_cast<float>(match.elapsed);
    }

    LogCapture log;
    bool versusBefore = SettingsManager::instance()->versus;
    std::shared_ptr<GameObject> bot;
    std::shared_ptr<GameObject> target;
    TurretComponent* turrets = nullptr;
    float placedAt = 0.f;
};

float degreesBetween(sf::Vector2f a, sf::Vector2f b)
{
    const float cosine = (a.x * b.x + a.y * b.y) / std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    return std::acos(std::fmax(-1.f, std::fmin(1.f, cosine))) * 180.f / 3.14159265f;
}

}  // namespace

TEST_F(Gunner, AnOutBotFiresItsTurretAtTheSurvivorWhenItIsOnALine)
{
    // The turret sits at (960, 1068), loaded; each survivor lies on one of
    // the eight lines the keys aim along, so it fires as soon as it is aimed.
    const sf::Vector2f turret(960.f, 1080.f - TurretComponent::size);
    const sf::Vector2f survivors[] = {{960.f, 300.f}, {460.f, 568.f}, {1460.f, 568.f}};
    for (const sf::Vector2f survivor : survivors) {
        SCOPED_TRACE(std::to_string(survivor.x) + ", " + std::to_string(survivor.y));
        SettingsManager::instance()->versus = true;
        HeadlessMatch match(10);
        setUp(match, BotLevel::Hard, survivor);
        ASSERT_EQ(turrets->turrets[0].position, turret);

        const float shot = firstShot(match, *turrets, placedAt + 1.f);
        ASSERT_GT(shot, 0.f) << "the bot's turret never fired";
        EXPECT_TRUE(log.contains("[INFO][TurretComponent]Player 1's turret fired"));
        // Toward the survivor, and it lands.
        const TurretComponent::Shot& fired = turrets->shots[0];
        EXPECT_LT(degreesBetween(fired.velocity, survivor - turret), 2.f);
        const float distance = std::hypot(survivor.x - turret.x, survivor.y - turret.y);
        match.run(distance / TurretComponent::shotSpeed + 0.5f);
        EXPECT_FALSE(target->isActive());
        EXPECT_EQ(bot->getComponent<ScoreComponent>()->turretHits, 1);
    }
}

TEST_F(Gunner, OffEveryLineItWaitsForOneBeforeFiringAlongTheNearest)
{
    // 30 degrees right of straight up: between the up and up-right lines.
    const sf::Vector2f turret(960.f, 1080.f - TurretComponent::size);
    const sf::Vector2f survivor = turret + sf::Vector2f(300.f, -520.f);
    HeadlessMatch match(10);
    setUp(match, BotLevel::Hard, survivor);
    const float shot = firstShot(match, *turrets, placedAt + BotGunner::patience + 1.f);
    ASSERT_GT(shot, 0.f);
    EXPECT_GE(shot, placedAt + BotGunner::patience);
    EXPECT_LT(shot, placedAt + BotGunner::patience + 0.2f);
    // Along the nearer of the two lines: up-right is 15 degrees off, up 30.
    EXPECT_LT(degreesBetween(turrets->shots[0].velocity, {1.f, -1.f}), 1.f);
}

// A survivor crossing the field steadily: normal and hard bots fire where it
// will be when the slow shot arrives, an easy bot where it is, and misses.
TEST_F(Gunner, NormalAndHardBotsLeadAMovingShipAndEasyOnesDoNot)
{
    PlayerHandling steady;
    steady.tight = true;
    steady.topSpeed = 150.f;
    const sf::Vector2f turret(960.f, 1080.f - TurretComponent::size);
    const struct {
        BotLevel level;
        bool hits;
    } cases[] = {{BotLevel::Easy, false}, {BotLevel::Normal, true}, {BotLevel::Hard, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(botTitle(c.level));
        SettingsManager::instance()->versus = true;
        HeadlessMatch match(10);
        // Well left of straight up, heading right across the up line.
        setUp(match, c.level, turret + sf::Vector2f(-400.f, -520.f), steady);
        match.inputScript = [](float, ScriptedDevices& keyboard) { keyboard.press(HeadlessMatch::controlKeys[1][3]); };
        const float shot = firstShot(match, *turrets, placedAt + BotGunner::patience + 1.f);
        ASSERT_GT(shot, 0.f) << "the bot's turret never fired";
        // Long enough for the shot to cross the field, too short for a second.
        match.run(TurretComponent::reload - 0.1f);
        EXPECT_EQ(!target->isActive(), c.hits);
        EXPECT_EQ(bot->getComponent<ScoreComponent>()->turretHits, c.hits ? 1 : 0);
    }
}
