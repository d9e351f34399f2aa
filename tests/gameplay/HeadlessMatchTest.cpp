#include "support/HeadlessMatch.hpp"
#include "app/Game.hpp"
#include "assets/MapReader.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/GameRandom.hpp"
#include "gameplay/BulletFamily.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/MatchSnapshot.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ReplayFile.hpp"
#include "gameplay/ReplayFrameReader.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "scene/MapLoader.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Match : public ::testing::Test {
protected:
    LogCapture log;
};

const sf::Vector2f spawnerAt(960.f, 100.f);
const sf::Vector2f down(0.f, 1.f);

}  // namespace

TEST_F(Match, LineBulletKillsThePlayerInItsPathAndSparesOneOutsideIt)
{
    HeadlessMatch match(50);
    auto inLine = match.addPlayer({960.f, 700.f});
    auto aside = match.addPlayer({1300.f, 700.f});
    // Walls do not stop bullets: this one stands between the spawner and the player.
    auto wall = match.addBlocker({900.f, 350.f}, {120.f, 40.f});
    match.addSpawner(spawnerAt, down, 90.f);
    ASSERT_TRUE(match.start());
    match.spawner(0).fireTimer = 9.f;  // first firing after 1 s, still the starting Line pattern

    match.run(1.5f);
    ASSERT_EQ(GameObjectManager::instance()->nextBullet, 1u);
    GameObject& bullet = *match.bullets[0];
    EXPECT_TRUE(bullet.isActive());
    EXPECT_EQ(bullet.getPosition().x, 960.f);

    match.run(7.f);  // before the next firing and the first pattern switch
    EXPECT_FALSE(inLine->isActive());
    EXPECT_TRUE(aside->isActive());
    EXPECT_EQ(match.alivePlayers(), 1);
    EXPECT_EQ(wall->getPosition(), sf::Vector2f(900.f, 350.f));
    // Hitting the player did not stop the bullet; leaving the field did.
    EXPECT_FALSE(bullet.isActive());
    EXPECT_GT(bullet.getPosition().y, 1080.f);
    EXPECT_EQ(GameObjectManager::instance()->nextBullet, 1u);
    // The dead player's score stopped counting.
    EXPECT_LT(match.score(0), match.score(1));
    EXPECT_GE(match.score(1), 7);
}

TEST_F(Match, PlayerRunningIntoAWallIsStoppedAtItsFace)
{
    HeadlessMatch match(10);
    auto runner = match.addPlayer({400.f, 500.f}, [](float) { return sf::Vector2f(1.f, 0.f); });
    auto free = match.addPlayer({400.f, 900.f}, [](float) { return sf::Vector2f(1.f, 0.f); });
    auto wall = match.addBlocker({600.f, 400.f}, {100.f, 300.f});
    ASSERT_TRUE(match.start());
    match.run(3.f);

    // The circle's centre is its corner plus the radius: it stops one radius before the face.
    const float centre = runner->getPosition().x + 16.f;
    EXPECT_GT(centre, 600.f - 16.f);
    EXPECT_LT(centre, 600.f - 16.f + 4.f);
    EXPECT_TRUE(runner->isActive());
    EXPECT_NEAR(wall->getPosition().x, 600.f, 1e-3f);
    EXPECT_EQ(wall->getComponent<BoxCollisionComponent>()->position(), wall->getPosition());
    // Without a wall in the way the same push carries a player far beyond it.
    EXPECT_GT(free->getPosition().x, 1500.f);
}

TEST_F(Match, KeyboardPlayersWalkThroughTheRealControllerAndAreStoppedByWalls)
{
    HeadlessMatch match(10);
    auto walker = match.addControlledPlayer({400.f, 500.f}, 0);
    auto stepper = match.addControlledPlayer({400.f, 900.f}, 1);
    match.addBlocker({600.f, 400.f}, {100.f, 300.f});
    match.inputScript = [](float elapsed, ScriptedDevices& keys) {
        keys.press(HeadlessMatch::controlKeys[0][3]);  // player 1 holds right throughout
        if (elapsed < 0.5f)
            keys.press(HeadlessMatch::controlKeys[1][3]);  // player 2 taps right for half a second
        else
            keys.release(HeadlessMatch::controlKeys[1][3]);
    };
    ASSERT_TRUE(match.start());
    match.run(3.f);

    const float centre = walker->getPosition().x + 16.f;
    EXPECT_GT(centre, 600.f - 16.f);
    EXPECT_LT(centre, 600.f - 16.f + 4.f);
    EXPECT_NEAR(walker->getRotation(), 90.f, 1e-3f);  // facing right
    // Released after half a second: it coasted to a stop somewhere to the right.
    EXPECT_GT(stepper->getPosition().x, 450.f);
    EXPECT_LT(stepper->getPosition().x, 1000.f);
    EXPECT_NEAR(stepper->getComponent<RigidBodyComponent>()->velocity().x, 0.f, 1.f);
    EXPECT_EQ(stepper->getPosition().y, 900.f);
}

namespace {

// The arena's border as the shipped map has it: 32 px walls around the
// 1920 x 1080 field, the bottom one reaching 8 px below it.
void addArenaWalls(HeadlessMatch& match)
{
    match.addBlocker({0.f, 0.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 1056.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 32.f}, {32.f, 1024.f});
    match.addBlocker({1888.f, 32.f}, {32.f, 1024.f});
}

struct Wall {
    const char* name;
    int towards;  // index into controlKeys: 0 up, 1 left, 2 down, 3 right
    int away;
    sf::Vector2f start;  // player's centre, 1 px short of touching the wall
};

struct Timing {
    const char* name;
    float frameSeconds;
    bool stalls;  // the dashes come in frames of 0.5 s, after one such frame of pushing
};

void PrintTo(const Wall& wall, std::ostream* out)
{
    *out << wall.name;
}

void PrintTo(const Timing& timing, std::ostream* out)
{
    *out << timing.name;
}

const Wall walls[] = {{"Top", 0, 2, {960.f, 49.f}},
                      {"Left", 1, 3, {49.f, 540.f}},
                      {"Bottom", 2, 0, {960.f, 1039.f}},
                      {"Right", 3, 1, {1871.f, 540.f}}};
const Timing timings[] = {{"Fps30", 1.f / 30.f, false},
                          {"Fps60", 1.f / 60.f, false},
                          {"Fps144", 1.f / 144.f, false},
                          {"Unlimited", 1.f / 2000.f, false},
                          {"Stall", 1.f / 60.f, true}};

class WallDash : public Match, public ::testing::WithParamInterface<std::tuple<Wall, Timing>> { };

sf::Vector2f centreOf(const GameObject& player)
{
    return player.getPosition() + sf::Vector2f(16.f, 16.f);
}

// A player pressed against a wall overlaps it a little (more at low frame
// rates), but its centre never enters the wall.
bool insideField(sf::Vector2f centre)
{
    return centre.x > 32.f && centre.x < 1888.f && centre.y > 32.f && centre.y < 1056.f;
}

// How far the centre is from the wall's face, into the field.
float offTheWall(const Wall& wall, sf::Vector2f centre)
{
    const float offsets[] = {centre.y - 32.f, centre.x - 32.f, 1056.f - centre.y, 1888.f - centre.x};
    return offsets[wall.towards];
}

}  // namespace

TEST_P(WallDash, DashingIntoAWallLeavesThePlayerInsideTheField)
{
    const Wall wall = std::get<0>(GetParam());
    const Timing timing = std::get<1>(GetParam());
    HeadlessMatch match(10);
    auto player = match.addControlledPlayer(wall.start - sf::Vector2f(16.f, 16.f), 0);
    addArenaWalls(match);
    ASSERT_TRUE(match.start());
    const PlayerController& controller = *player->getComponent<PlayerController>();
    const sf::Keyboard::Key towards = HeadlessMatch::controlKeys[0][wall.towards];
    const sf::Keyboard::Key dash = HeadlessMatch::controlKeys[0][5];

    int dashes = 0;
    const auto check = [&] {
        ASSERT_TRUE(insideField(centreOf(*player)))
            << "frame " << match.frames << " centre " << centreOf(*player).x << ", " << centreOf(*player).y;
    };
    const auto runFor = [&](double seconds, float frameSeconds) {
        const double end = match.elapsed + seconds;
        while (match.elapsed < end && !HasFailure()) {
            match.frame(frameSeconds);
            check();
        }
    };
    // Pressed against the wall, then three dashes into it, a cooldown apart.
    match.keyboard.press(towards);
    runFor(1.0, timing.frameSeconds);
    if (timing.stalls)
        runFor(0.5, 0.5f);
    for (int i = 0; i < 3; ++i) {
        match.keyboard.press(dash);
        match.frame(timing.stalls ? 0.5f : timing.frameSeconds);
        check();
        dashes += controller.timeSinceDash < 1.f ? 1 : 0;
        match.keyboard.release(dash);
        runFor(3.1, timing.frameSeconds);
        if (HasFailure())
            return;
    }
    EXPECT_EQ(dashes, 3);

    // Holding the opposite key walks the player back into the field.
    match.keyboard.release(towards);
    const float rest = offTheWall(wall, centreOf(*player));
    match.keyboard.press(HeadlessMatch::controlKeys[0][wall.away]);
    runFor(0.5, timing.frameSeconds);
    EXPECT_GT(offTheWall(wall, centreOf(*player)), rest + 1.f);
    EXPECT_TRUE(player->isActive());
}

INSTANTIATE_TEST_SUITE_P(WallsAndFrames, WallDash,
                         ::testing::Combine(::testing::ValuesIn(walls), ::testing::ValuesIn(timings)),
                         [](const ::testing::TestParamInfo<std::tuple<Wall, Timing>>& param) {
                             return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
                         });

namespace {

// Eight compass directions, diagonals at unit length.
sf::Vector2f compass(int index)
{
    constexpr float d = 0.70710677f;
    static const std::array<sf::Vector2f, 8> directions = {
        {{0.f, -1.f}, {d, -d}, {1.f, 0.f}, {d, d}, {0.f, 1.f}, {-d, d}, {-1.f, 0.f}, {-d, -d}}};
    return directions[static_cast<std::size_t>(index % 8)];
}

// A fixed scene: four players walking scripted loops among walls, six
// spawners. Built and started; false when the start failed.
bool buildScriptedMatch(HeadlessMatch& match)
{
    match.addPlayer({300.f, 300.f}, [](float t) { return compass(static_cast<int>(t / 0.4f)); });
    match.addPlayer({1500.f, 300.f}, [](float t) { return compass(2 * static_cast<int>(t / 0.5f) + 1); });
    match.addPlayer({300.f, 800.f},
                    [](float t) { return t < 4.f ? sf::Vector2f(-1.f, 0.f) : compass(static_cast<int>(t * 3.f) * 3); });
    match.addPlayer({1500.f, 800.f}, [](float t) {
        return static_cast<int>(t) % 3 == 0 ? sf::Vector2f() : compass(static_cast<int>(t) * 5);
    });
    // The arena's border, and two pillars.
    match.addBlocker({0.f, 0.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 1048.f}, {1920.f, 32.f});
    match.addBlocker({0.f, 32.f}, {32.f, 1016.f});
    match.addBlocker({1888.f, 32.f}, {32.f, 1016.f});
    match.addBlocker({700.f, 300.f}, {64.f, 480.f});
    match.addBlocker({1150.f, 300.f}, {64.f, 480.f});
    match.addSpawner({960.f, 64.f}, {0.f, 1.f}, 90.f);
    match.addSpawner({960.f, 1016.f}, {0.f, -1.f}, 120.f);
    match.addSpawner({64.f, 540.f}, {1.f, 0.f}, 60.f);
    match.addSpawner({1856.f, 540.f}, {-1.f, 0.f}, 45.5f);
    match.addSpawner({960.f, 540.f}, {2.f, 2.f}, 360.f);
    match.addSpawner({500.f, 540.f}, {0.f, 1.f}, 30.f);
    if (!match.start())
        return false;
    // Faster fire than the game's 10 s, so the pool, the ring and every
    // pattern switch get exercised within the run.
    const float intervals[] = {0.5f, 0.7f, 0.9f, 1.1f, 0.3f, 2.f};
    for (std::size_t i = 0; i < match.spawners.size(); ++i)
        match.spawner(i).fireInterval = intervals[i];
    return true;
}

std::uint64_t runScriptedMatch(int* alive = nullptr)
{
    GameRandom::instance()->seed(20261220);
    HeadlessMatch match;
    if (!buildScriptedMatch(match))
        return 0;
    match.run(20.f);
    if (alive)
        *alive = match.alivePlayers();
    return match.hash();
}

constexpr std::uint64_t scriptedMatchHash = 0xea375b8c783c35f6ull;

}  // namespace

// The stored value was taken from a run of this scene in 1/120 s simulation
// steps. Any change to the float arithmetic, the order of operations, the
// random draws, the step length or the order of physics, spawners,
// projectiles or score changes it; if a change is meant, check the new
// behaviour and store the new value.
TEST_F(Match, ScriptedMatchHashIsStable)
{
    int alive = -1;
    const std::uint64_t first = runScriptedMatch(&alive);
    EXPECT_EQ(first, scriptedMatchHash) << std::hex << "hash 0x" << first;
    EXPECT_EQ(alive, 0);
    // A second run in the same process: no state leaks from one match to the next.
    EXPECT_EQ(runScriptedMatch(), first);
}

// Recorded, then watched in a fresh scene whose spawners drew other random
// phases: the replay's header and frames give the stored hash again.
TEST_F(Match, AReplayOfTheScriptedMatchGivesItsStoredHash)
{
    Replay replay;
    {
        GameRandom::instance()->seed(20261220);
        HeadlessMatch match;
        ASSERT_TRUE(buildScriptedMatch(match));
        MatchRecorder::instance()->begin("scripted", "scripted", 0, 0);
        match.run(20.f);
        ASSERT_TRUE(MatchRecorder::instance()->end(20.f, {}, replay));
        EXPECT_EQ(match.hash(), scriptedMatchHash);
    }
    Replay read;
    std::string why;
    ASSERT_EQ(ReplayFile::decode(ReplayFile::encode(replay), read, why), ReplayFile::Status::Ok) << why;
    GameRandom::instance()->seed(4);
    HeadlessMatch match;
    ASSERT_TRUE(buildScriptedMatch(match));
    ASSERT_TRUE(MatchSnapshot::apply(read.header, why)) << why;
    ReplayFrameReader reader(read.frameBytes);
    ReplayFrame frame;
    while (reader.next(frame))
        match.frame(frame.step);
    EXPECT_EQ(match.frames, 1200);
    EXPECT_EQ(match.hash(), scriptedMatchHash) << std::hex << "hash 0x" << match.hash();
}

namespace {

const std::string fixtures = KORVATH_SOURCE_DIR "/tests/gameplay/fixtures/";
// Far outside the field, where no bullet reaches: the match runs on.
const sf::Vector2f parked(-1000.f, -1000.f);

}  // namespace

// The arena as it was before its spawners got timing properties: a map
// without them must keep playing exactly as it did, to the bit. The stored
// value is the one the code without spawner timing gives at the fixed
// 1/120 s step; like the scripted match's, it changes only with a meant
// change to physics, spawners, projectiles, score or the step.
TEST_F(Match, ArenaWithoutTimingPropertiesPlaysAsBefore)
{
    const TmxMap map = HeadlessMatch::readMap(fixtures + "arena_specified_timing.tmx");
    ASSERT_EQ(map.error, "");
    GameRandom::instance()->seed(1);
    HeadlessMatch match;
    std::string error;
    ASSERT_TRUE(match.addMap(map, 2, error)) << error;
    match.addPlayer(parked);
    ASSERT_EQ(match.spawners.size(), 10u);
    ASSERT_TRUE(match.start());
    match.run(60.f);

    constexpr std::uint64_t stored = 0x6c0b27bcd41a4920ull;
    EXPECT_EQ(match.hash(), stored) << std::hex << "hash 0x" << match.hash();
}

namespace {

int bulletsInFlight(const HeadlessMatch& match)
{
    int count = 0;
    for (const auto& bullet : match.bullets)
        count += bullet->isActive() ? 1 : 0;
    return count;
}

// The map without its blockers' StopsBullets: bullets fly over every block.
TmxMap withoutCover(TmxMap map)
{
    for (TmxObjectGroup& group : map.objectGroups)
        for (TmxObject& object : group.objects) {
            auto& properties = object.properties;
            properties.erase(std::remove_if(properties.begin(), properties.end(),
                                            [](const TmxProperty& p) { return p.name == "StopsBullets"; }),
                             properties.end());
        }
    return map;
}

// Bullets in flight every 5 s of the first 90 s on the shipped arena, with
// one player parked outside the field so the match runs on.
std::vector<int> shippedArenaCurve(unsigned seed, bool cover)
{
    const TmxMap shipped = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    const TmxMap map = cover ? shipped : withoutCover(shipped);
    std::string error;
    GameRandom::instance()->seed(seed);
    HeadlessMatch match;
    if (!map.error.empty() || !match.addMap(map, 0, error))
        return {};
    match.addPlayer(parked);
    if (!match.start())
        return {};
    std::vector<int> curve;
    for (int second = 5; second <= 90; second += 5) {
        match.run(5.f);
        // A count only while the parked player is still in: the match runs on.
        curve.push_back(match.alivePlayers() == 1 ? bulletsInFlight(match) : -1);
    }
    return curve;
}

}  // namespace

// The arena's spawner timings start gently and build: at least 30 bullets
// in flight by 15 s and 100 by 45 s while nothing stops them. Its blocks
// then take their share (see ShippedArenaCoverTakesItsShare). Seed 1 is the
// sequence of the unseeded game.
TEST_F(Match, ShippedArenaBarrageBuilds)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const std::vector<int> curve = shippedArenaCurve(seed, false);
        ASSERT_EQ(curve.size(), 18u) << "seed " << seed;
        std::string shown;
        for (std::size_t i = 0; i < curve.size(); ++i)
            shown += std::to_string(5 * (i + 1)) + " s: " + std::to_string(curve[i]) + "\n";
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bullets in flight:\n" + shown);
        EXPECT_GE(curve[2], 30);   // 15 s
        EXPECT_GE(curve[8], 100);  // 45 s
    }
}

// Both shipped maps open quietly: in their first 5 s only the spawners on
// the long walls fire, slowly, so a new player learns the keys first.
TEST_F(Match, ShippedMapsOpenQuietly)
{
    for (const char* file : {"topdowntest01.tmx", "crossfire.tmx"}) {
        SCOPED_TRACE(file);
        const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/" + std::string(file));
        ASSERT_EQ(map.error, "");
        std::string error;
        GameRandom::instance()->seed(1);
        HeadlessMatch match;
        ASSERT_TRUE(match.addMap(map, 0, error)) << error;
        match.addPlayer(parked);
        ASSERT_TRUE(match.start());
        std::size_t awake = 0;
        for (std::size_t i = 0; i < match.spawners.size(); ++i)
            awake += match.spawner(i).timing.startDelay < 5.f ? 1 : 0;
        EXPECT_LE(awake, 4u);
        match.run(4.9f);
        std::size_t firing = 0;
        unsigned long long fired = 0;
        for (std::size_t i = 0; i < match.spawners.size(); ++i) {
            firing += match.spawner(i).bulletsFired > 0 ? 1 : 0;
            fired += match.spawner(i).bulletsFired;
        }
        EXPECT_LE(firing, 4u);
        EXPECT_LE(fired, 24u);  // at most two shots of each, even if all were fans
        EXPECT_GT(fired, 0u);
    }
}

// With its walls and blocks stopping bullets the arena keeps a barrage that
// builds, thinner in the open: the blocks sit right in front of six of the
// spawners, so the Line pattern every spawner starts with ends on them.
// The stored hash pins the covered match to the bit, as the uncovered one
// above does for maps without the property.
TEST_F(Match, ShippedArenaCoverTakesItsShare)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const std::vector<int> open = shippedArenaCurve(seed, false);
        const std::vector<int> covered = shippedArenaCurve(seed, true);
        ASSERT_EQ(covered.size(), 18u) << "seed " << seed;
        int openSum = 0;
        int coveredSum = 0;
        for (std::size_t i = 0; i < covered.size(); ++i) {
            openSum += open[i];
            coveredSum += covered[i];
        }
        EXPECT_LT(coveredSum, openSum) << "seed " << seed;
        EXPECT_GT(coveredSum, openSum / 3) << "seed " << seed;
        // Still building: the second half of the run holds more than the first.
        int firstHalf = 0;
        for (std::size_t i = 0; i < 9; ++i)
            firstHalf += covered[i];
        EXPECT_GT(coveredSum - firstHalf, firstHalf) << "seed " << seed;
    }

    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    GameRandom::instance()->seed(1);
    HeadlessMatch match;
    std::string error;
    ASSERT_TRUE(match.addMap(map, 0, error)) << error;
    match.addPlayer(parked);
    ASSERT_TRUE(match.start());
    match.run(60.f);
    constexpr std::uint64_t stored = 0x4fc3e0044f7e8c2aull;
    EXPECT_EQ(match.hash(), stored) << std::hex << "hash 0x" << match.hash();
}

namespace {

SpawnerTiming timingOf(float shot, float floor, float ramp, float delay)
{
    SpawnerTiming timing;
    timing.shotInterval = shot;
    timing.minShotInterval = floor;
    timing.rampTime = ramp;
    timing.startDelay = delay;
    timing.switchInterval = SpawnerTiming::maxInterval;  // Line throughout: one bullet a shot
    return timing;
}

struct ShotTimes {
    const char* what;
    SpawnerTiming timing;
    float seconds;
    std::vector<float> expected;  // seconds after the match started
};

// The times, counted in frames, at which the one spawner of a match fires,
// its random phase set to 0 (at most one firing a frame).
std::vector<float> shotTimes(HeadlessMatch& match, float seconds)
{
    std::vector<float> times;
    std::size_t fired = GameObjectManager::instance()->nextBullet;
    const int frames = static_cast<int>(std::lround(seconds / HeadlessMatch::frameTime));
    for (int i = 0; i < frames; ++i) {
        match.frame();
        // A firing, whatever pattern the random switch drew: a fan takes three bullets at once.
        const std::size_t cursor = GameObjectManager::instance()->nextBullet;
        if (cursor != fired)
            times.push_back(static_cast<float>(match.frames) * HeadlessMatch::frameTime);
        fired = cursor;
    }
    return times;
}

}  // namespace

// Expected times are those of continuous time: the interval shrinks
// linearly from ShotInterval to MinShotInterval over RampTime, counted from
// the end of StartDelay. Counted in frames of 1/60 s, a shot comes within a
// frame and a half of them.
TEST_F(Match, SpawnerFiresOnItsTimingTable)
{
    const ShotTimes table[] = {
        {"the specified rhythm", SpawnerTiming(), 35.f, {10.f, 20.f, 30.f}},
        {"a shorter interval", timingOf(2.f, 2.f, 0.f, 0.f), 11.f, {2.f, 4.f, 6.f, 8.f, 10.f}},
        {"a ramp from 2 s to 0.5 s over 6 s",
         timingOf(2.f, 0.5f, 6.f, 0.f),
         10.f,
         {1.6f, 2.88f, 3.904f, 4.723f, 5.379f, 5.903f, 6.403f, 6.903f, 7.403f, 7.903f, 8.403f, 8.903f, 9.403f, 9.903f}},
        {"a start delay", timingOf(2.f, 2.f, 0.f, 3.f), 10.f, {5.f, 7.f, 9.f}},
        {"a ramp after a delay",
         timingOf(2.f, 1.f, 4.f, 2.f),
         10.f,
         {3.6f, 4.88f, 5.904f, 6.904f, 7.904f, 8.904f, 9.904f}},
    };
    for (const ShotTimes& row : table) {
        SCOPED_TRACE(row.what);
        HeadlessMatch match(100);
        match.addPlayer(parked);
        match.addSpawner(spawnerAt, down, 90.f, row.timing);
        ASSERT_TRUE(match.start());
        match.spawner(0).fireTimer = 0.f;
        const std::vector<float> times = shotTimes(match, row.seconds);
        ASSERT_EQ(times.size(), row.expected.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], row.expected[i], 1.5f * HeadlessMatch::frameTime) << "shot " << i;
        }
    }
}

// The match set-up starts the delay and the ramp again; the fire timer
// carries over as it always has.
TEST_F(Match, NextMatchStartsTheDelayAndTheRampAgain)
{
    HeadlessMatch match(100);
    match.addPlayer(parked);
    match.addSpawner(spawnerAt, down, 90.f, timingOf(2.f, 0.5f, 6.f, 1.f));
    ASSERT_TRUE(match.start());
    match.run(10.f);
    SpawnerController& spawner = match.spawner(0);
    EXPECT_EQ(spawner.fireInterval, 0.5f);

    ASSERT_TRUE(match.start());
    const float carried = spawner.fireTimer;
    EXPECT_EQ(spawner.fireInterval, 2.f);
    EXPECT_EQ(spawner.matchTime, 0.f);
    const std::size_t cursor = GameObjectManager::instance()->nextBullet;
    const float pattern = spawner.patternTimer;
    match.run(0.95f);  // still inside the delay: neither timer moves
    EXPECT_EQ(spawner.fireTimer, carried);
    EXPECT_EQ(spawner.patternTimer, pattern);
    EXPECT_EQ(GameObjectManager::instance()->nextBullet, cursor);
    match.run(1.f);
    EXPECT_GT(spawner.fireTimer, carried);
    EXPECT_LT(spawner.fireInterval, 2.f);
}

namespace {

// A pool bullet sent off from `from` along `course`, as a spawner fires one.
GameObject& fireBullet(HeadlessMatch& match, std::size_t slot, sf::Vector2f from, sf::Vector2f course,
                       BulletFamily family = BulletFamily::Straight)
{
    GameObject& bullet = *match.bullets.at(slot);
    auto& projectile = *bullet.getComponent<ProjectileController>();
    EXPECT_TRUE(projectile.launch(course.x, course.y));
    projectile.rigidBody->setVelocity({0.f, 0.f});
    projectile.showAs(family);
    bullet.setPosition(from);
    bullet.setActive(true);
    return bullet;
}

struct Approach {
    const char* name;
    sf::Vector2f course;
};

const Approach approaches[] = {
    {"FromAbove", {0.f, 1.f}},          {"FromAboveRight", {-0.6f, 0.8f}}, {"FromRight", {-1.f, 0.f}},
    {"FromBelowRight", {-0.8f, -0.6f}}, {"FromBelow", {0.f, -1.f}},        {"FromBelowLeft", {0.6f, -0.8f}},
    {"FromLeft", {1.f, 0.f}},           {"FromAboveLeft", {0.8f, 0.6f}},   {"Grazing", {1.f, 0.02f}},
};

const sf::FloatRect block(860.f, 440.f, 200.f, 200.f);
constexpr float bulletRadius = 11.f;  // the game's bullet image is 22 pixels wide

sf::Vector2f blockCentre()
{
    return {block.left + block.width / 2.f, block.top + block.height / 2.f};
}

// How far the circle of a bullet (its position is the top-left corner)
// reaches into the block: positive when it overlaps.
float overlap(const GameObject& bullet, const sf::FloatRect& box)
{
    const sf::Vector2f c = bullet.getPosition() + sf::Vector2f(bulletRadius, bulletRadius);
    const float qx = std::min(std::max(c.x, box.left), box.left + box.width);
    const float qy = std::min(std::max(c.y, box.top), box.top + box.height);
    return bulletRadius - std::sqrt((c.x - qx) * (c.x - qx) + (c.y - qy) * (c.y - qy));
}

class Cover : public Match, public ::testing::WithParamInterface<std::tuple<Approach, bool>> { };

}  // namespace

// A bullet aimed at a block from any side: with StopsBullets it goes back to
// the pool where it touches the face, with the touched point kept for the
// spark; without it flies on through, as it always has.
TEST_P(Cover, BulletMeetsABlockFromEverySide)
{
    const Approach approach = std::get<0>(GetParam());
    const bool stops = std::get<1>(GetParam());
    HeadlessMatch match(10);
    match.addPlayer(parked);
    match.addBlocker({block.left, block.top}, {block.width, block.height}, stops);
    ASSERT_TRUE(match.start());
    // 400 px out from the block's centre, heading for it; "Grazing" aims at its top-left corner.
    const bool grazing = std::string(approach.name) == "Grazing";
    const sf::Vector2f aim = grazing ? sf::Vector2f(block.left, block.top) : blockCentre();
    const sf::Vector2f start = aim - approach.course * 400.f - sf::Vector2f(bulletRadius, bulletRadius);
    GameObject& bullet = fireBullet(match, 0, start, approach.course);
    const auto& projectile = *bullet.getComponent<ProjectileController>();

    float deepest = -1000.f;
    for (int frame = 0; frame < 240 && bullet.isActive(); ++frame) {
        match.frame();
        if (bullet.isActive())
            deepest = std::max(deepest, overlap(bullet, block));
    }
    if (stops) {
        EXPECT_FALSE(bullet.isActive());
        EXPECT_TRUE(projectile.stoppedByCover);
        // Retired in the frame it touched: never drawn overlapping the block.
        EXPECT_LE(deepest, 0.f);
        EXPECT_GT(overlap(bullet, block), 0.f);
        // The spark's point lies on the block's outline, on the side the bullet came from.
        const sf::Vector2f point = projectile.coverPoint;
        const bool onEdge = point.x == block.left || point.x == block.left + block.width || point.y == block.top
            || point.y == block.top + block.height;
        EXPECT_TRUE(onEdge) << point.x << ", " << point.y;
        const sf::Vector2f toPoint = point - aim;
        EXPECT_LE(toPoint.x * approach.course.x + toPoint.y * approach.course.y, 0.f);
    } else {
        EXPECT_FALSE(projectile.stoppedByCover);
        // Right through it: the centre crossed the block (a graze overlaps its corner).
        if (grazing)
            EXPECT_GT(deepest, 0.f);
        else
            EXPECT_EQ(deepest, bulletRadius);
        // 4 s at about 317 px/s carry it well past the block; still flying
        // unless it has left the field.
        const sf::Vector2f at = bullet.getPosition();
        const bool inField = at.x >= 0.f && at.x <= 1920.f && at.y >= 0.f && at.y <= 1080.f;
        EXPECT_EQ(bullet.isActive(), inField);
        const sf::Vector2f gone = at - start;
        EXPECT_GT(gone.x * approach.course.x + gone.y * approach.course.y, 500.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Cover, ::testing::Combine(::testing::ValuesIn(approaches), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Approach, bool>>& param) {
                             return std::string(std::get<0>(param.param).name)
                                 + (std::get<1>(param.param) ? "StopsBullets" : "WithoutStopsBullets");
                         });

// A spawner set into a wall that stops bullets fires out of it; the bullet
// meets the next cover on its way, and an inactive blocker is no cover.
TEST_F(Match, BulletsLeaveTheCoverTheyAreFiredFromAndStopAtTheNext)
{
    HeadlessMatch match(10);
    match.addPlayer(parked);
    auto wall = match.addBlocker({0.f, 0.f}, {1920.f, 32.f}, true);
    auto far = match.addBlocker({900.f, 600.f}, {200.f, 40.f}, true);
    auto switchedOff = match.addBlocker({900.f, 300.f}, {200.f, 40.f}, true);
    ASSERT_TRUE(match.start());
    switchedOff->setActive(false);
    GameObject& bullet = fireBullet(match, 0, {960.f, 5.f}, {0.f, 1.f});
    match.run(0.5f);
    EXPECT_TRUE(bullet.isActive());
    EXPECT_GT(bullet.getPosition().y, 32.f);
    match.run(3.f);
    EXPECT_FALSE(bullet.isActive());
    EXPECT_TRUE(bullet.getComponent<ProjectileController>()->stoppedByCover);
    EXPECT_EQ(bullet.getComponent<ProjectileController>()->coverPoint.y, 600.f);

    // A bullet fired back into the wall from the field stops at its face.
    GameObject& back = fireBullet(match, 1, {400.f, 200.f}, {0.f, -1.f});
    match.run(1.f);
    EXPECT_FALSE(back.isActive());
    EXPECT_EQ(back.getComponent<ProjectileController>()->coverPoint.y, 32.f);
}

namespace {

bool isWall(const TmxObject& object)
{
    return object.name.rfind("Wall", 0) == 0;
}

}  // namespace

// Measured from outside: on the shipped arena no bullet in flight ever
// overlaps an inner block after a frame, while its walls and blocks stop a
// good share of the barrage.
TEST_F(Match, ShippedArenaDrawsNoBulletOverItsInnerBlocks)
{
    const TmxMap map = HeadlessMatch::readMap(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx");
    ASSERT_EQ(map.error, "");
    std::vector<sf::FloatRect> inner;
    int covering = 0;
    for (const TmxObjectGroup& group : map.objectGroups)
        for (const TmxObject& object : group.objects) {
            if (object.type != "Blocker")
                continue;
            bool stops = false;
            std::string error;
            ASSERT_TRUE(MapReader::readStopsBullets(object, stops, error)) << error;
            covering += stops ? 1 : 0;
            if (!isWall(object))
                inner.emplace_back(static_cast<float>(object.x), static_cast<float>(object.y),
                                   static_cast<float>(object.width), static_cast<float>(object.height));
        }
    ASSERT_EQ(covering, 10);
    ASSERT_EQ(inner.size(), 6u);

    GameRandom::instance()->seed(1);
    HeadlessMatch match;
    std::string error;
    ASSERT_TRUE(match.addMap(map, 0, error)) << error;
    match.addPlayer(parked);
    ASSERT_TRUE(match.start());
    int stopped = 0;
    int frames = 0;
    for (; frames < 60 * 60 && !HasFailure(); ++frames) {
        match.frame();
        for (const auto& bullet : match.bullets) {
            auto& projectile = *bullet->getComponent<ProjectileController>();
            if (projectile.stoppedByCover) {
                ++stopped;
                projectile.stoppedByCover = false;
            }
            if (!bullet->isActive())
                continue;
            for (const sf::FloatRect& box : inner)
                ASSERT_LE(overlap(*bullet, box), 0.f) << "frame " << frames << " bullet at " << bullet->getPosition().x
                                                      << ", " << bullet->getPosition().y;
        }
    }
    EXPECT_GT(stopped, 500);
}

namespace {

// What one match at a given frame rate measures: three keyboard players and
// one spawner, driven by the same script in seconds.
struct Motion {
    float topSpeed = 0.f;      // px/s of a ship holding right, after 2 s
    float coast = 0.f;         // px a ship slides on after letting go at top speed
    float dash = 0.f;          // px a dash adds to a ship's way
    float bulletTravel = 0.f;  // px a bullet flies in the first second after its shot
};

Motion measureMotion(float fps)
{
    HeadlessMatch match(10);
    // Player 1 cruises right and dashes at 2 s; player 2 cruises beside it
    // without dashing; player 3 goes down and lets go at 2 s.
    auto dasher = match.addControlledPlayer({100.f, 200.f}, 0);
    auto cruiser = match.addControlledPlayer({100.f, 400.f}, 1);
    auto coaster = match.addControlledPlayer({1500.f, 100.f}, 2);
    match.addSpawner({1800.f, 100.f}, {0.f, 1.f}, 90.f);
    sf::Vector2f releasedAt;
    const float epsilon = 1e-4f;  // frame times summed in float land a hair off whole seconds
    match.inputScript = [&](float elapsed, ScriptedDevices& keys) {
        keys.press(HeadlessMatch::controlKeys[0][3]);
        keys.press(HeadlessMatch::controlKeys[1][3]);
        if (elapsed + epsilon >= 2.f && elapsed + epsilon < 2.1f)
            keys.press(HeadlessMatch::controlKeys[0][5]);
        else
            keys.release(HeadlessMatch::controlKeys[0][5]);
        if (elapsed + epsilon < 2.f) {
            keys.press(HeadlessMatch::controlKeys[2][2]);
        } else if (keys.isKeyPressed(HeadlessMatch::controlKeys[2][2])) {
            // Where it is when the release is first seen, before this frame's steps.
            releasedAt = coaster->getPosition();
            keys.release(HeadlessMatch::controlKeys[2][2]);
        }
    };
    if (!match.start())
        return {};
    // First shot, still the starting Line pattern, 0.5 s into the match.
    match.spawner(0).fireTimer = match.spawner(0).fireInterval - 0.5f;
    const auto runUntil = [&](double seconds) {
        while (match.elapsed + epsilon < seconds)
            match.frame(1.f / fps);
    };
    Motion motion;
    runUntil(1.5);
    motion.bulletTravel = match.bullets[0]->getPosition().y - 100.f;
    runUntil(2.0);
    motion.topSpeed = cruiser->getComponent<RigidBodyComponent>()->velocity().x;
    runUntil(5.0);
    motion.coast = coaster->getPosition().y - releasedAt.y;
    motion.dash = dasher->getPosition().x - cruiser->getPosition().x;
    return motion;
}

}  // namespace

// The simulation runs in fixed steps, so the frame rate changes nothing a
// player can measure: speeds, the slide after letting go, a dash's reach and
// a bullet's flight agree within 2 % at 30, 60, 144 and 300 frames a second,
// and stay within a few per cent of the specified motion at 60 steps a second.
TEST_F(Match, MotionIsAlikeAtEveryFrameRate)
{
    const Motion at60 = measureMotion(60.f);
    // The specified step at 60 Hz: terminal speed 19 * dt * 4 * 500, a
    // bullet's 19 * dt * 1000.
    EXPECT_NEAR(at60.topSpeed / (19.f / 60.f * 4.f * 500.f), 1.f, 0.03f);
    EXPECT_GT(at60.coast, 100.f);
    EXPECT_GT(at60.dash, 300.f);
    EXPECT_GT(at60.bulletTravel, 200.f);
    for (const float fps : {30.f, 144.f, 300.f}) {
        const Motion motion = measureMotion(fps);
        SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps");
        EXPECT_NEAR(motion.topSpeed / at60.topSpeed, 1.f, 0.02f);
        EXPECT_NEAR(motion.coast / at60.coast, 1.f, 0.02f);
        EXPECT_NEAR(motion.dash / at60.dash, 1.f, 0.02f);
        EXPECT_NEAR(motion.bulletTravel / at60.bulletTravel, 1.f, 0.02f);
    }
}

namespace {

PlayerHandling tightHandling(float topSpeed, float acceleration, float stopTime)
{
    PlayerHandling handling;
    handling.tight = true;
    handling.topSpeed = topSpeed;
    handling.acceleration = acceleration;
    handling.stopTime = stopTime;
    return handling;
}

float speedOf(const GameObject& player)
{
    const sf::Vector2f v = player.getComponent<RigidBodyComponent>()->velocity();
    return std::sqrt(v.x * v.x + v.y * v.y);
}

struct HandlingCase {
    const char* name;
    PlayerHandling handling;
    float fps;
};

void PrintTo(const HandlingCase& c, std::ostream* out)
{
    *out << c.name;
}

class TightHandling : public Match, public ::testing::WithParamInterface<HandlingCase> { };

}  // namespace

// Held from rest the ship reaches its top speed in `acceleration` seconds and
// never goes faster; let go, it stops in `stopTime`. Times are read at whole
// frames after the key is first seen, so a frame and a step of slack.
TEST_P(TightHandling, ReachesTopSpeedInItsTimeAndStopsInItsTime)
{
    const HandlingCase c = GetParam();
    HeadlessMatch match(10);
    auto ship = match.addControlledPlayer({200.f, 500.f}, 0, c.handling);
    const sf::Keyboard::Key right = HeadlessMatch::controlKeys[0][3];
    ASSERT_TRUE(match.start());
    const float frame = 1.f / c.fps;
    const float slack = frame + Game::simulationStep + 1e-4f;

    match.keyboard.press(right);
    match.frame(frame);  // the key is seen: pressed, no movement yet
    double movingFrom = match.elapsed;
    float fastest = 0.f;
    double topAt = -1.0;
    while (match.elapsed < movingFrom + 1.0) {
        match.frame(frame);
        fastest = std::max(fastest, speedOf(*ship));
        if (topAt < 0.0 && speedOf(*ship) >= c.handling.topSpeed * 0.999f)
            topAt = match.elapsed;
    }
    EXPECT_LE(fastest, c.handling.topSpeed * 1.0001f);
    ASSERT_GE(topAt, 0.0);
    EXPECT_NEAR(topAt - movingFrom, c.handling.acceleration, slack);
    EXPECT_NEAR(ship->getRotation(), 90.f, 1e-3f);

    match.keyboard.release(right);
    const double letGo = match.elapsed;
    double stoppedAt = -1.0;
    while (match.elapsed < letGo + 1.0) {
        match.frame(frame);
        if (stoppedAt < 0.0 && speedOf(*ship) < 0.5f)
            stoppedAt = match.elapsed;
    }
    ASSERT_GE(stoppedAt, 0.0);
    EXPECT_NEAR(stoppedAt - letGo, c.handling.stopTime, slack);
    EXPECT_LT(speedOf(*ship), 1e-3f);
    EXPECT_EQ(ship->getPosition().y, 500.f);
}

INSTANTIATE_TEST_SUITE_P(Handlings, TightHandling,
                         ::testing::Values(HandlingCase{"Shipped60", tightHandling(520.f, 0.08f, 0.06f), 60.f},
                                           HandlingCase{"Shipped144", tightHandling(520.f, 0.08f, 0.06f), 144.f},
                                           HandlingCase{"Shipped30", tightHandling(520.f, 0.08f, 0.06f), 30.f},
                                           HandlingCase{"SlowAndFloaty", tightHandling(300.f, 0.5f, 0.4f), 60.f},
                                           HandlingCase{"Instant", tightHandling(800.f, 0.f, 0.f), 60.f}),
                         [](const ::testing::TestParamInfo<HandlingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(Match, TightDiagonalsAndStickCornersAreNoFasterThanStraightMoves)
{
    HeadlessMatch match(10);
    const PlayerHandling handling = tightHandling(520.f, 0.08f, 0.06f);
    auto keys = match.addControlledPlayer({300.f, 300.f}, 0, handling);
    auto stick = match.addControlledPlayer({300.f, 700.f}, 1, handling);
    match.inputScript = [](float, ScriptedDevices& devices) {
        devices.press(HeadlessMatch::controlKeys[0][3]);  // right and down together
        devices.press(HeadlessMatch::controlKeys[0][2]);
    };
    ASSERT_TRUE(match.start());
    // A stick pushed into its corner: both axes at full deflection.
    stick->getComponent<PlayerController>()->direction = {1.f, 1.f};
    match.run(0.5f);
    const sf::Vector2f v = keys->getComponent<RigidBodyComponent>()->velocity();
    EXPECT_NEAR(speedOf(*keys), 520.f, 0.5f);
    EXPECT_NEAR(v.x, v.y, 1e-3f);
    EXPECT_NEAR(speedOf(*stick), 520.f, 0.5f);
}

// From a standstill a dash goes the way the ship faces, carries it about
// 180 px and makes it untouchable for its first 0.15 s only.
TEST_F(Match, TightDashFromAStandstillGoesTheWayTheShipFacesUntouchableAtFirst)
{
    HeadlessMatch match(10);
    auto ship = match.addControlledPlayer({900.f, 600.f}, 0, tightHandling(520.f, 0.08f, 0.06f));
    const auto& controller = *ship->getComponent<PlayerController>();
    const auto& body = *ship->getComponent<RigidBodyComponent>();
    ASSERT_TRUE(match.start());
    // Face left, then stand still.
    match.keyboard.press(HeadlessMatch::controlKeys[0][1]);
    match.run(0.1f);
    match.keyboard.release(HeadlessMatch::controlKeys[0][1]);
    match.run(0.5f);
    ASSERT_LT(speedOf(*ship), 1e-3f);
    EXPECT_NEAR(ship->getRotation(), 270.f, 1e-3f);  // SFML keeps angles in 0..360
    const sf::Vector2f from = ship->getPosition();

    match.keyboard.press(HeadlessMatch::controlKeys[0][5]);
    match.frame();
    const double dashedAt = match.elapsed;
    EXPECT_TRUE(controller.untouchable());
    EXPECT_TRUE(body.untouchable);
    double touchableAt = -1.0;
    while (match.elapsed < dashedAt + 1.0) {
        match.frame();
        if (touchableAt < 0.0 && !controller.untouchable())
            touchableAt = match.elapsed;
        if (touchableAt < 0.0) {
            EXPECT_TRUE(body.untouchable);
        }
    }
    EXPECT_FALSE(body.untouchable);
    EXPECT_NEAR(touchableAt - dashedAt, PlayerHandling::dashTime, HeadlessMatch::frameTime);
    const sf::Vector2f moved = ship->getPosition() - from;
    EXPECT_NEAR(moved.y, 0.f, 0.01f);
    EXPECT_LT(moved.x, -170.f);
    EXPECT_GT(moved.x, -195.f);
    EXPECT_LT(speedOf(*ship), 1e-3f);

    // The cooldown holds for tight dashes too.
    match.keyboard.release(HeadlessMatch::controlKeys[0][5]);
    match.frame();
    match.keyboard.press(HeadlessMatch::controlKeys[0][5]);
    match.frame();
    EXPECT_FALSE(controller.untouchable());
}

// A bullet through an untouchable ship does nothing; the same bullet through
// the ship once it is touchable again takes it out.
TEST_F(Match, BulletsPassThroughAShieldedShipUntilTheShieldEnds)
{
    HeadlessMatch match(50);
    auto ship = match.addControlledPlayer({944.f, 600.f}, 0, tightHandling(520.f, 0.08f, 0.06f));
    SpawnerTiming timing;
    timing.shotInterval = 0.25f;
    timing.switchInterval = SpawnerTiming::maxInterval;  // Line throughout
    match.addSpawner({960.f, 100.f}, down, 90.f, timing);
    ASSERT_TRUE(match.start());
    match.spawner(0).fireTimer = 0.f;
    ship->getComponent<PlayerController>()->shield(2.f);
    match.run(1.9f);
    EXPECT_TRUE(ship->isActive());
    EXPECT_GT(GameObjectManager::instance()->nextBullet, 4u);  // several went through it
    match.run(1.5f);
    EXPECT_FALSE(ship->isActive());
}
