#pragma once

#include "core/GameRandom.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the input manager reads of one gamepad in one frame.
struct PadInput {
    bool connected = false;
    std::uint16_t buttons = 0;  // bit b: SFML joystick button b down (b < 16)
    float x = 0.f;              // left stick, SFML units -100..100, after the dead zone
    float y = 0.f;
    bool operator==(const PadInput& other) const
    {
        return connected == other.connected && buttons == other.buttons && x == other.x && y == other.y;
    }
    bool operator!=(const PadInput& other) const { return !(*this == other); }
};

// One frame of a match as the frame loop ran it.
struct ReplayFrame {
    static constexpr std::size_t players = 4;
    static constexpr std::size_t pads = 4;

    float step = 0.f;     // the frame's deltaTime, seconds
    bool paused = false;  // the match's pause screen was up: input only, nothing simulated
    // Per player (by PlayerID): bit a is the key of SettingsManager::actionNames[a] down.
    std::array<std::uint8_t, players> keys{};
    std::array<PadInput, pads> padInputs{};  // by controller number

    bool sameInput(const ReplayFrame& other) const { return keys == other.keys && padInputs == other.padInputs; }
};

// How one player of the match played, as the Replays list shows it.
struct ReplayPlayer {
    int number = 0;  // 1..4
    int score = 0;
    float secondsAlive = 0.f;
};

// Where a spawner stood when the match started: its timers carry over from
// match to match, so a replay starts them where the match did.
struct SpawnerStart {
    float fireTimer = 0.f;
    float patternTimer = 0.f;
    float fireInterval = 0.f;
    std::int32_t pattern = 0;
    std::int32_t target = -1;  // index into the registry's players, -1 for none
};

// Where a pooled bullet lay and how it moved when the match started: a
// spawner without timing properties sends a bullet off with the velocity it
// had, so the pool's state is part of how a match plays.
struct BulletStart {
    float x = 0.f;
    float y = 0.f;
    float velocityX = 0.f;
    float velocityY = 0.f;
};

// Everything a match depends on besides the frames: the map, the settings
// that shape it and the state the simulation carried over from before it.
struct ReplayHeader {
    std::string gameVersion;
    std::int64_t recordedAt = 0;  // seconds since 1970, UTC
    std::string mapFile;          // a file name in the maps folder
    std::string mapTitle;         // as the map choice names it
    std::uint64_t mapFingerprint = 0;

    std::uint8_t players = 1;  // the `players` setting
    // By player: the gamepad box, and the keys bound to each action in
    // SettingsManager::actionNames order (sf::Keyboard::Key codes).
    std::array<bool, ReplayFrame::players> useController{};
    std::array<std::array<std::int16_t, 6>, ReplayFrame::players> bindings{};
    std::uint32_t options = 0;  // reserved for later match-shaping settings; 0

    GameRandom::State random;
    float accumulatedTime = 0.f;
    std::uint32_t nextBullet = 0;
    std::uint64_t bulletsTaken = 0;
    std::vector<SpawnerStart> spawners;  // in registry order
    std::vector<BulletStart> bullets;    // the pool, in pool order
    std::vector<float> timeSinceDash;    // per player object, in registry order
    std::uint32_t effectsRandom = 0;     // the hit effects' generator

    // The end of the match.
    float seconds = 0.f;  // match length, pauses not counted
    std::vector<ReplayPlayer> results;
};

// The frames are kept as the file has them (ReplayFrameWriter makes the
// bytes, ReplayFrameReader reads them back one by one), so neither recording
// nor watching holds more than the file's size.
struct Replay {
    ReplayHeader header;
    std::uint32_t frameCount = 0;
    std::string frameBytes;
};

// The frame stream. Each frame starts with one byte: below repeatMark it
// repeats the previous frame (byte + 1) times; otherwise its low bits say
// what follows and differs from the frame before (everything else is as
// before): the step (float), the paused flag flipped, the four players' key
// bytes, and the pads (a byte of which pads, then for each: connected,
// buttons (2 bytes), x and y (floats)). Numbers are little-endian.
namespace ReplayFormat {
constexpr std::uint8_t repeatMark = 0x80;
constexpr std::uint8_t maxRepeat = 0x80;  // frames one repeat byte stands for
constexpr std::uint8_t stepFollows = 0x01;
constexpr std::uint8_t pauseFlips = 0x02;
constexpr std::uint8_t keysFollow = 0x04;
constexpr std::uint8_t padsFollow = 0x08;
constexpr std::uint8_t knownBits = repeatMark | stepFollows | pauseFlips | keysFollow | padsFollow;
}  // namespace ReplayFormat
