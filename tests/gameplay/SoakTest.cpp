// Long headless match on the shipped arena: four players, every blocker and
// spawner of the map, 30 simulated minutes. Disabled by default (minutes of
// run time, more under the sanitizers); run it with
//   korvath_gameplay_tests --gtest_also_run_disabled_tests --gtest_filter='Soak.*'
// It prints the process's memory figures as it goes.

#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/GameRandom.hpp"
#include "objects/GameObject.hpp"
#include "support/HeadlessMatch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// "VmRSS" or "VmHWM" of this process in kB, 0 when unreadable.
long memoryKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return 0;
}

float property(const TmxObject& object, const std::string& name, float fallback)
{
    for (const TmxProperty& entry : object.properties) {
        double value = 0.0;
        if (entry.name == name && tmxReadNumber(entry.value, -1e6, 1e6, false, value) == TmxNumber::Ok)
            return static_cast<float>(value);
    }
    return fallback;
}

// Each player walks its own slow figure so all of them cross the field.
ScriptedMover::Script wander(int player)
{
    return [player](float elapsed) {
        const float phase = elapsed * (0.3f + 0.1f * static_cast<float>(player)) + static_cast<float>(player);
        return sf::Vector2f(std::cos(phase), std::sin(1.7f * phase));
    };
}

}  // namespace

TEST(Soak, DISABLED_ThirtyMinutesWithFourPlayersAndEverySpawner)
{
    std::string text;
    std::string why;
    ASSERT_TRUE(tmxReadFile(KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx", text, why)) << why;
    const TmxMap map = parseTmx(text.c_str(), KORVATH_SOURCE_DIR "/data/maps/", tmxReadFile);
    ASSERT_EQ(map.error, "");

    GameRandom::instance()->seed(1);
    HeadlessMatch match;
    int spawnerCount = 0;
    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            const sf::Vector2f position(static_cast<float>(object.x), static_cast<float>(object.y));
            if (object.type == "Player") {
                match.addPlayer(position, wander(static_cast<int>(match.players.size())));
            } else if (object.type == "Blocker") {
                match.addBlocker(position,
                                 sf::Vector2f(static_cast<float>(object.width), static_cast<float>(object.height)));
            } else if (object.type == "Spawner") {
                match.addSpawner(position, {property(object, "FacingX", 0.f), property(object, "FacingY", 0.f)},
                                 property(object, "Fullangle", 0.f));
                ++spawnerCount;
            }
        }
    }
    ASSERT_EQ(match.players.size(), 4u);
    ASSERT_GT(spawnerCount, 0);
    ASSERT_TRUE(match.start());

    const auto report = [&match](const char* when) {
        std::cout << "[soak] " << when << ": " << match.frames << " frames, " << match.steps << " physics steps, "
                  << match.alivePlayers() << " players alive, VmRSS " << memoryKb("VmRSS") << " kB, VmHWM "
                  << memoryKb("VmHWM") << " kB" << std::endl;
    };
    report("start");
    for (int minute = 1; minute <= 30; ++minute) {
        match.run(60.f);
        // Players hit by bullets are out; bring them back so the whole field
        // stays busy for the full half hour.
        for (const auto& player : match.players) {
            if (!player->isActive())
                player->respawn();
        }
        for (const auto& bullet : match.bullets) {
            const sf::Vector2f position = bullet->getPosition();
            ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << "minute " << minute;
        }
        for (const auto& player : match.players) {
            const sf::Vector2f position = player->getPosition();
            ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << "minute " << minute;
        }
        if (minute == 1 || minute % 10 == 0)
            report(("minute " + std::to_string(minute)).c_str());
    }
    EXPECT_EQ(match.frames, 30 * 60 * 60);
    EXPECT_EQ(match.bullets.size(), static_cast<std::size_t>(HeadlessMatch::poolSize));
}
