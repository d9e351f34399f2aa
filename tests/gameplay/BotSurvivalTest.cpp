#include "assets/tmx/TmxMap.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/GameRandom.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float longestMatch = 150.f;  // seconds: a ship alive then counts as surviving this long
constexpr unsigned seedCount = 20;
constexpr float shipRadius = 16.f;

struct Watch {
    // Seconds at a stretch a bot stood against a wall holding a move key:
    // stuck, pushing into it. (Standing there with the keys let go, waiting
    // for a gap in the fire, is a choice.)
    float longestStuck = 0.f;
    float longestWaiting = 0.f;  // seconds at a stretch a ship stood against a wall at all
    bool leftTheField = false;   // a ship's centre outside the field or inside a wall
};

struct Match {
    std::vector<float> survived;  // seconds, per ship
    Watch watch;
};

// Whether the centre is inside the box, or touching the box grown by `margin`.
bool within(sf::Vector2f centre, const GameObject& blocker, float margin)
{
    const sf::Vector2f low = blocker.getPosition() - sf::Vector2f(margin, margin);
    const sf::Vector2f size = blocker.getComponent<BoxCollisionComponent>()->size();
    const sf::Vector2f high = blocker.getPosition() + size + sf::Vector2f(margin, margin);
    return centre.x >= low.x && centre.x <= high.x && centre.y >= low.y && centre.y <= high.y;
}

// One match of `players` ships on the map's start points, bots of `level`
// or (None) ships standing still, until the last is out or longestMatch.
Match play(const TmxMap& map, int players, BotLevel level, unsigned seed)
{
    GameRandom::instance()->seed(seed);
    HeadlessMatch match;
    std::string error;
    if (!match.addMap(map, players, error, false, level) || !match.start())
        return {};
    for (std::size_t i = 0; i < match.players.size(); ++i) {
        if (const auto pilot = match.players[i]->getComponent<BotPilot>())
            pilot->reseed(seed * 7919u + i);
    }
    Match result;
    const BotKeyboard& keys = InputManager::instance()->bots;
    std::vector<float> stuck(match.players.size(), 0.f);
    std::vector<float> waiting(match.players.size(), 0.f);
    std::vector<sf::Vector2f> before(match.players.size());
    for (std::size_t i = 0; i < match.players.size(); ++i)
        before[i] = match.players[i]->getPosition();
    const int frames = static_cast<int>(longestMatch / HeadlessMatch::frameTime);
    for (int frame = 0; frame < frames && match.alivePlayers() > 0; ++frame) {
        match.frame();
        for (std::size_t i = 0; i < match.players.size(); ++i) {
            const GameObject& ship = *match.players[i];
            if (!ship.isActive())
                continue;
            const sf::Vector2f at = ship.getPosition();
            const sf::Vector2f centre = at + sf::Vector2f(shipRadius, shipRadius);
            bool onAWall = false;
            for (const auto& blocker : match.blockers) {
                result.watch.leftTheField = result.watch.leftTheField || within(centre, *blocker, 0.f);
                onAWall = onAWall || within(centre, *blocker, shipRadius + 1.f);
            }
            if (centre.x < 0.f || centre.x > 1920.f || centre.y < 0.f || centre.y > 1080.f)
                result.watch.leftTheField = true;
            const sf::Vector2f moved = at - before[i];
            before[i] = at;
            const bool standing = onAWall && std::fabs(moved.x) + std::fabs(moved.y) < 0.5f;
            bool pushing = false;
            if (const auto controller = ship.getComponent<PlayerController>()) {
                for (std::size_t action = 0; action < 4; ++action)
                    pushing = pushing || keys.holding(controller->playerId, action);
            }
            waiting[i] = standing ? waiting[i] + HeadlessMatch::frameTime : 0.f;
            stuck[i] = standing && pushing ? stuck[i] + HeadlessMatch::frameTime : 0.f;
            result.watch.longestWaiting = std::max(result.watch.longestWaiting, waiting[i]);
            result.watch.longestStuck = std::max(result.watch.longestStuck, stuck[i]);
        }
    }
    for (const auto& player : match.players)
        result.survived.push_back(player->getComponent<ScoreComponent>()->aliveTime);
    return result;
}

float median(std::vector<float> values)
{
    if (values.empty())
        return 0.f;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.f;
}

struct Figures {
    float median = 0.f;  // seconds, over every ship of every seed
    Watch watch;         // the worst of every match
};

Figures survival(const TmxMap& map, int players, BotLevel level)
{
    std::vector<float> all;
    Figures figures;
    for (unsigned seed = 1; seed <= seedCount; ++seed) {
        const Match match = play(map, players, level, seed);
        all.insert(all.end(), match.survived.begin(), match.survived.end());
        figures.watch.longestStuck = std::max(figures.watch.longestStuck, match.watch.longestStuck);
        figures.watch.longestWaiting = std::max(figures.watch.longestWaiting, match.watch.longestWaiting);
        figures.watch.leftTheField = figures.watch.leftTheField || match.watch.leftTheField;
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(players) * seedCount);
    figures.median = median(all);
    return figures;
}

class BotSurvival : public ::testing::Test {
protected:
    LogCapture log;
};

}  // namespace

// Four ships on the shipped arena over 20 seeds: the levels last in order,
// a hard bot at least twice as long as a ship that stands still, and no bot
// ever leaves the field or stands pressed against a wall for over a second.
// The figures are the README's table.
TEST_F(BotSurvival, LevelsLastInOrderOnTheShippedArena)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    ASSERT_EQ(map.error, "");
    const Figures standing = survival(map, 4, BotLevel::None);
    const Figures easy = survival(map, 4, BotLevel::Easy);
    const Figures normal = survival(map, 4, BotLevel::Normal);
    const Figures hard = survival(map, 4, BotLevel::Hard);
    std::printf(
        "median survival of 4 ships, topdowntest01: standing %.1f s, easy %.1f s, normal %.1f s, hard %.1f s; "
        "longest stuck %.2f s, longest wait at a wall %.2f s\n",
        static_cast<double>(standing.median), static_cast<double>(easy.median), static_cast<double>(normal.median),
        static_cast<double>(hard.median),
        static_cast<double>(std::max({easy.watch.longestStuck, normal.watch.longestStuck, hard.watch.longestStuck})),
        static_cast<double>(
            std::max({easy.watch.longestWaiting, normal.watch.longestWaiting, hard.watch.longestWaiting})));
    EXPECT_LT(easy.median, normal.median);
    EXPECT_LT(normal.median, hard.median);
    EXPECT_GE(hard.median, 2.f * standing.median);
    for (const Figures* level : {&easy, &normal, &hard}) {
        EXPECT_FALSE(level->watch.leftTheField);
        EXPECT_LE(level->watch.longestStuck, 1.f);
    }
}

TEST_F(BotSurvival, AHardBotAloneLastsAtLeast45Seconds)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    ASSERT_EQ(map.error, "");
    const Figures alone = survival(map, 1, BotLevel::Hard);
    std::printf("median survival of a hard bot alone, topdowntest01: %.1f s\n", static_cast<double>(alone.median));
    EXPECT_GE(alone.median, 45.f);
    EXPECT_FALSE(alone.watch.leftTheField);
    EXPECT_LE(alone.watch.longestStuck, 1.f);
}

// The second shipped map, for the README's table: the same order.
TEST_F(BotSurvival, LevelsLastInOrderOnCrossfire)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/crossfire.tmx");
    ASSERT_EQ(map.error, "");
    const Figures standing = survival(map, 4, BotLevel::None);
    const Figures easy = survival(map, 4, BotLevel::Easy);
    const Figures normal = survival(map, 4, BotLevel::Normal);
    const Figures hard = survival(map, 4, BotLevel::Hard);
    const Figures alone = survival(map, 1, BotLevel::Hard);
    std::printf("median survival of 4 ships, crossfire: standing %.1f s, easy %.1f s, normal %.1f s, hard %.1f s; "
                "hard alone %.1f s\n",
                static_cast<double>(standing.median), static_cast<double>(easy.median),
                static_cast<double>(normal.median), static_cast<double>(hard.median),
                static_cast<double>(alone.median));
    EXPECT_LT(easy.median, normal.median);
    EXPECT_LT(normal.median, hard.median);
    for (const Figures* level : {&easy, &normal, &hard, &alone}) {
        EXPECT_FALSE(level->watch.leftTheField);
        EXPECT_LE(level->watch.longestStuck, 1.f);
    }
}
