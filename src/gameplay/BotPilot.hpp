#pragma once

#include "core/BotLevel.hpp"
#include "core/PlayerHandling.hpp"
#include "core/SceneSize.hpp"
#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class BotKeyboard;
class BotSight;
class CircleCollisionComponent;
class DeflectComponent;
class GameObject;
class PlayerController;

// A computer pilot for a player's ship. It flies only by holding the
// player's own keys on the input manager's bot keyboard, so the ship obeys
// the same speed, cooldowns and walls as a person's; it never touches a body.
//
// What it goes by is what a player sees: where the bullets are drawn (their
// velocities it judges from how far they moved since the last frame), the
// blockers, the field's edges and the other ships. Every frame it scores a
// few candidate moves (stay, eight directions, a dash in each) by how close
// the bullets would come over a short look-ahead, bullets on straight lines
// until they leave the field and walls as hard limits, and dashes only when
// no plain move is safe; it parries (Deflect) when a bullet is about to
// come within the parry's reach and the parry is ready. Levels differ in
// reaction time, look-ahead and noise, not in what they know.
//
// A player is a bot when its `playerN.bot` setting names a level; respawn
// (each match start) reads it, so a pilot on a person's ship does nothing.
// The pilot looks at the field and picks its keys 60 times a second, however
// short the simulation's steps are. Its random numbers are its own, seeded at
// every match start, so nothing else draws differently with bots in the
// match. Nothing allocates after respawn.
class BotPilot : public Component {
public:
    // How a level flies.
    struct Skill {
        float reaction;   // seconds from what it sees to the keys it presses
        float lookAhead;  // seconds of bullet courses weighed
        float noise;      // spread of the random part of each move's score
        float lapses;     // chances per second of holding still for a while
        float lapseTime;  // seconds, the longest such pause
    };
    static Skill skillOf(BotLevel level);

    // What the pilot expects of its ship, from the handling its controller
    // has. The force-and-damping feel (a push of 500 on a quarter-kilogram
    // ship, 0.95 damping per 1/60 s, a dash of 30000 for one 1/60 s step) by
    // default; a map's tight handling reaches and leaves its top speed in a
    // few hundredths of a second, and dashes at a fixed speed for a fixed
    // time, untouchable all the while.
    struct Handling {
        float topSpeed = 633.f;   // pixels per second
        float response = 0.325f;  // seconds: time constant of reaching a new velocity, or stopping
        float dashKick = 2000.f;  // pixels per second a dash adds, fading as the ship slows
        // Tight handling's dash: its speed for dashTime seconds, then top speed
        // along the keys; 0 for the kick above.
        float dashTime = 0.f;
        float dashSpeed = 0.f;
        float dashDistance() const { return dashTime > 0.f ? dashSpeed * dashTime : dashKick * response; }
        static Handling of(const PlayerHandling& handling);
    };

    // Candidate moves: 0 stands still, 1..8 fly up, up-right, right and so on
    // clockwise, 9..16 dash in those directions.
    static constexpr int candidateCount = 17;
    static constexpr int directionCount = 8;

    explicit BotPilot(std::shared_ptr<GameObject> gameObject);

    // Finds the player's controller and the ship's circle, and takes the
    // handling the controller has. False without them.
    bool init() override;
    // A new match: reads the player's bot level, claims its keys and caches
    // the scene (bullet pool, blockers, other ships); a person's ship keeps
    // its keys to itself.
    void respawn() override;
    void update(float deltaTime) override;

    // Starts the pilot's random numbers again from `value`.
    void reseed(std::uint64_t value);

    BotLevel level = BotLevel::None;
    sf::Vector2f field{sceneWidth, sceneHeight};  // the map's size in pixels: bullets leave it, ships stay in it
    Handling handling;
    std::uint64_t seed = 0;  // the seed of this match's random numbers
    int flying = 0;          // the candidate whose keys are held now

private:
    struct Threat {
        sf::Vector2f at;
        sf::Vector2f velocity;
        float closest;  // squared pixels: its nearest pass by the ship standing still
        float until;    // seconds until it leaves the field, at most the look-ahead
        float leaves;   // seconds until it leaves the field, looking further
    };
    struct Box {
        sf::Vector2f low;
        sf::Vector2f high;
    };
    struct Pending {
        float at;  // pilot clock, seconds
        int choice;
    };
    static constexpr int samples = 6;  // points along each candidate's path
    // The most bullets weighed in one look, nearest passes first: in a dense
    // barrage the far ones cannot change the choice, and the look's cost
    // stays bounded. Sixteen keep four bots' look at 2000 bullets well within
    // a frame's share, and the levels last in the same order as with more.
    static constexpr std::size_t mostThreats = 16;
    static constexpr std::size_t queueSize = 64;
    using Path = std::array<sf::Vector2f, samples + 1>;

    void cacheScene();
    void observeSelf(float deltaTime);
    void gatherThreats();
    // The bullets of one cell of the sight's grid into the threats, nearest kept.
    void gatherCell(const std::uint32_t* starts, const std::uint32_t* slots, int cell, float half, float& cut);
    void gatherWalls();
    // Distance from a centre to the nearest wall or field edge it could touch.
    float wallDistance(sf::Vector2f at) const;
    int choose();
    // The path of a candidate, with the travel walls took from it and how far
    // past the field's edge it would carry the ship.
    void buildPath(int candidate, Path& path, float& lost, float& overshoot) const;
    sf::Vector2f clip(sf::Vector2f to, sf::Vector2f from, float& overshoot) const;
    static sf::Vector2f outOf(const Box& box, sf::Vector2f to, sf::Vector2f from);
    // `untouchable`: seconds from now during which bullets pass through the ship.
    float danger(const Path& path, float untouchable, bool& hit) const;
    float onCourse(const Threat& threat, sf::Vector2f end) const;
    float crowd(const Threat& threat, sf::Vector2f end) const;
    float preference(int candidate, const Path& path, float lost, float overshoot) const;
    bool dashReady() const;
    void decide(int choice);
    int due();
    void press(int choice);
    // Whether a bullet will be in the parry's reach while it is open.
    bool parryWanted() const;
    void pressDeflect(bool wanted);
    float random();

    std::shared_ptr<PlayerController> controller;
    std::shared_ptr<CircleCollisionComponent> circle;
    std::shared_ptr<DeflectComponent> parry;  // none on a ship without a parry
    BotKeyboard& keyboard;
    int player = -1;
    Skill skill{};
    float radius = 16.f;
    float bulletRadius = 8.f;
    BotSight& sight;
    float clock = 0.f;
    float sinceThought = 0.f;  // seconds of updates since the pilot last looked
    unsigned int matches = 0;
    std::uint64_t state = 0;

    sf::Vector2f centre;
    sf::Vector2f velocity;
    float onWall = 0.f;  // seconds the ship has stood against a wall
    float selfQuiet = 0.f;
    bool selfSeen = false;

    std::vector<Threat> threats;
    float fastestThreat = 0.f;  // pixels per second, of this look's threats
    std::vector<GameObject*> blockers;
    std::vector<Box> blockerBoxes;  // every blocker's box, grown by the ship's radius
    std::vector<Box> walls;         // the ones within reach this frame
    std::vector<GameObject*> others;

    std::array<float, samples + 1> times{};
    std::array<float, samples + 1> drift{};  // how much of the present velocity carries on
    std::array<float, samples + 1> steer{};  // how much of the new velocity is reached
    std::array<float, candidateCount> noise{};
    float noiseAge = 0.f;

    std::array<Pending, queueSize> queue{};
    std::size_t queueFirst = 0;
    std::size_t queueCount = 0;
    int decided = 0;
    float lapseLeft = 0.f;
    int keysSteady = 0;
    bool dashDown = false;
    bool deflectDown = false;
};
