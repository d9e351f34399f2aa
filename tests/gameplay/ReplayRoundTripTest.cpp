#include "assets/tmx/TmxParser.hpp"
#include "core/GameRandom.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/MatchSnapshot.hpp"
#include "gameplay/ReplayDevices.hpp"
#include "gameplay/ReplayFile.hpp"
#include "gameplay/ReplayFrameReader.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// How the frame times of a match come.
enum class Pace { Fps60, Fps144, Fps30, Jitter, Stalls };

struct RoundTrip {
    const char* map;
    int players;
    unsigned seed;
    Pace pace;
    bool pads;  // the even players use gamepads
};

// Where a match ended: what must come out of its replay exactly.
struct Outcome {
    std::vector<sf::Vector2f> positions;
    std::vector<int> scores;
    std::vector<float> alive;
    std::vector<bool> active;
    std::uint64_t hash = 0;
    int frames = 0;
};

TmxMap shippedMap(const std::string& file)
{
    const std::string folder = KORVATH_SOURCE_DIR "/data/maps/";
    std::string text;
    std::string why;
    if (!tmxReadFile(folder + file, text, why)) {
        TmxMap failed;
        failed.error = why;
        return failed;
    }
    return parseTmx(text.c_str(), folder, tmxReadFile);
}

Outcome outcomeOf(const HeadlessMatch& match)
{
    Outcome outcome;
    for (const auto& player : match.players) {
        outcome.positions.push_back(player->getPosition());
        outcome.scores.push_back(player->getComponent<ScoreComponent>()->score);
        outcome.alive.push_back(player->getComponent<ScoreComponent>()->aliveTime);
        outcome.active.push_back(player->isActive());
    }
    outcome.hash = match.hash();
    outcome.frames = match.frames;
    return outcome;
}

float nextStep(Pace pace, std::mt19937& dice, int frame)
{
    switch (pace) {
    case Pace::Fps60:
        return 1.f / 60.f;
    case Pace::Fps144:
        return 1.f / 144.f;
    case Pace::Fps30:
        return 1.f / 30.f;
    case Pace::Jitter:
        return std::uniform_real_distribution<float>(1.f / 240.f, 1.f / 25.f)(dice);
    case Pace::Stalls:
        return frame % 97 == 96 ? 0.4f : 1.f / 60.f;
    }
    return 1.f / 60.f;
}

// Random hands on the keys (and sticks): each player changes what it holds
// every few tenths of a second and dashes now and then.
void randomInput(const RoundTrip& trip, std::mt19937& dice, ScriptedDevices& devices)
{
    for (int p = 0; p < trip.players; ++p) {
        if (std::uniform_int_distribution<int>(0, 15)(dice) != 0)
            continue;
        const bool pad = trip.pads && p % 2 == 1;
        if (pad) {
            const auto unit = static_cast<unsigned>(p);
            devices.setStick(unit, Joystick::LeftStick, std::uniform_real_distribution<float>(-100.f, 100.f)(dice),
                             std::uniform_real_distribution<float>(-100.f, 100.f)(dice));
            if (std::uniform_int_distribution<int>(0, 3)(dice) == 0)
                devices.pressButton(unit, Button::X);
            else
                devices.releaseButton(unit, Button::X);
            continue;
        }
        for (int action = 0; action < 6; ++action) {
            const sf::Keyboard::Key key = HeadlessMatch::controlKeys[p][action];
            const int odds = action == 5 ? 4 : 2;  // dash less often
            if (std::uniform_int_distribution<int>(0, odds)(dice) == 0)
                devices.press(key);
            else
                devices.release(key);
        }
    }
}

// Plays a match on the map: a first match of a few seconds, so the second
// one starts from carried-over spawner timers, random state and pool cursor,
// then the recorded second match until everybody is out or 40 s have passed.
Outcome playAndRecord(const RoundTrip& trip, Replay& replay)
{
    GameRandom::instance()->seed(trip.seed);
    HeadlessMatch match;
    std::string error;
    EXPECT_TRUE(match.addMap(shippedMap(trip.map), trip.players, error, true)) << error;
    if (trip.pads) {
        for (int p = 1; p < trip.players; p += 2) {
            SettingsManager::instance()->useController[static_cast<std::size_t>(p)] = true;
            match.keyboard.connect(static_cast<unsigned>(p));
        }
    }
    std::mt19937 dice(trip.seed);
    match.inputScript = [&](float, ScriptedDevices& devices) { randomInput(trip, dice, devices); };
    EXPECT_TRUE(match.start());
    for (int frame = 0; frame < 200; ++frame)
        match.frame(nextStep(trip.pace, dice, frame));

    EXPECT_TRUE(match.start());
    MatchRecorder& recorder = *MatchRecorder::instance();
    recorder.begin(trip.map, trip.map, 0, 0);
    for (int frame = 0; match.alivePlayers() > 0 && match.elapsed < 40.0; ++frame)
        match.frame(nextStep(trip.pace, dice, frame));
    std::vector<ReplayPlayer> results;
    EXPECT_TRUE(recorder.end(static_cast<float>(match.elapsed), results, replay));
    return outcomeOf(match);
}

// The same map in a fresh scene, whose spawners drew other phases at their
// construction; the header puts the match's starting state back and the
// frames go through the input seam and the frame loop.
Outcome watch(const RoundTrip& trip, const Replay& replay)
{
    GameRandom::instance()->seed(trip.seed + 1000);
    // Made before the match: the match's teardown resets the input manager,
    // which still reads these devices.
    ReplayDevices devices(replay.header);
    HeadlessMatch match;
    std::string error;
    EXPECT_TRUE(match.addMap(shippedMap(trip.map), trip.players, error, true)) << error;
    for (std::size_t p = 0; p < 4; ++p)
        SettingsManager::instance()->useController[p] = replay.header.useController[p];
    ReplayFrameReader reader(replay.frameBytes);
    EXPECT_TRUE(reader.next(devices.frame));
    InputManager::instance()->setDevices(&devices);
    EXPECT_TRUE(match.start());
    std::string why;
    EXPECT_TRUE(MatchSnapshot::apply(replay.header, why)) << why;
    do
        match.frame(devices.frame.step);
    while (reader.next(devices.frame));
    EXPECT_FALSE(reader.damaged);
    return outcomeOf(match);
}

std::vector<RoundTrip> twentyMatches()
{
    const char* const maps[] = {"topdowntest01.tmx", "crossfire.tmx"};
    const Pace paces[] = {Pace::Fps60, Pace::Jitter, Pace::Fps144, Pace::Stalls, Pace::Fps30};
    std::vector<RoundTrip> trips;
    for (int i = 0; i < 20; ++i)
        trips.push_back(
            {maps[i % 2], 1 + (i / 2) % 4, 1u + static_cast<unsigned>(i) * 7919u, paces[i % 5], i % 3 == 2});
    return trips;
}

class ReplayRoundTrip : public ::testing::Test {
protected:
    LogCapture log;
};

}  // namespace

// Twenty matches, both maps, one to four players on keys and pads, steady
// and uneven frame times: each one's replay, written to bytes and read back,
// ends exactly where the match did.
TEST_F(ReplayRoundTrip, EveryRecordedMatchPlaysBackToTheSameEnd)
{
    for (const RoundTrip& trip : twentyMatches()) {
        SCOPED_TRACE(std::string(trip.map) + ", " + std::to_string(trip.players) + " players, seed "
                     + std::to_string(trip.seed) + (trip.pads ? ", pads" : ""));
        Replay recorded;
        const Outcome played = playAndRecord(trip, recorded);
        ASSERT_GT(recorded.frameCount, 0u);

        Replay read;
        std::string why;
        ASSERT_EQ(ReplayFile::decode(ReplayFile::encode(recorded), read, why), ReplayFile::Status::Ok) << why;
        EXPECT_EQ(read.frameCount, static_cast<std::uint32_t>(played.frames));
        const Outcome watched = watch(trip, read);

        EXPECT_EQ(watched.frames, played.frames);
        EXPECT_EQ(watched.positions, played.positions);
        EXPECT_EQ(watched.scores, played.scores);
        EXPECT_EQ(watched.alive, played.alive);
        EXPECT_EQ(watched.active, played.active);
        EXPECT_EQ(watched.hash, played.hash) << std::hex << watched.hash << " against " << played.hash;
    }
}
