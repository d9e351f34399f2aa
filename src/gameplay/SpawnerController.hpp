#pragma once

#include "core/SpawnerTiming.hpp"
#include "objects/ControllerComponent.hpp"
#include "objects/GameObjectManager.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GameRandom;
class ProjectileController;

// Fires bullets from the shared pool in patterns that change at random.
class SpawnerController : public ControllerComponent {
public:
    // The random fire phase is drawn here, from the game's generator: 0.00
    // up to the first shot interval in hundredths of a second.
    SpawnerController(std::shared_ptr<GameObject> gameObject, sf::Vector2f facing, float fullAngle,
                      const SpawnerTiming& timing = SpawnerTiming());

    // Runs the base init, then takes the registry's table of pooled bullets
    // with their controllers (shared by every spawner), so firing needs no
    // component lookup.
    bool init() override;
    void update(float deltaTime) override;
    // A new match: the start delay and the ramp begin again. The fire and
    // pattern timers carry over: a retried match goes on from where they
    // stood when the last one ended.
    void respawn() override;

    // Seconds until the next volley as things stand: what is left of the
    // start delay, then of the current interval (a ramp may bring it a
    // little sooner).
    float secondsToNextShot() const;
    // The course an aimed volley fired now would take, towards `target`:
    // false without a target.
    bool aimedCourse(sf::Vector2f& course) const;

    // Fires pattern `id` now; the sweeping patterns take their angle from
    // patternTimer (seconds). An unknown id fires nothing.
    void fire(int id);
    // For the muzzle flash and the shot sound: bullets launched so far, and
    // the pattern fired last (-1 before the first).
    unsigned long bulletsFired = 0;
    int firedPattern = -1;

    GameObjectManager& objects;
    GameRandom& random;  // GameRandom::instance(): every draw of the spawners comes from it
    const SpawnerTiming timing;
    float fireInterval;        // seconds; the current time between shots, shrinking along the ramp
    float fireTimer;           // seconds; random start 0.00 .. fireInterval - 0.01
    float patternPeriod;       // seconds
    float patternTimer = 0.f;  // seconds
    float fullAngle;           // degrees
    float halfAngle;           // degrees
    std::shared_ptr<GameObject> target;
    int pattern = 1;
    std::unordered_map<int, std::string> patternNames;
    float matchTime = 0.f;  // seconds run in this match; only counted with a start delay or a ramp
    // Whether the spawner ramps and has reached the floor of its ramp.
    bool rampDone() const { return timing.rampTime > 0.f && matchTime >= timing.startDelay + timing.rampTime; }

private:
    struct Shot {
        GameObject* bullet = nullptr;
        ProjectileController* projectile = nullptr;  // null when the bullet has none
    };

    // The next bullet of the pool with its controller; empty when there is none.
    Shot takeShot();
    // Places the bullet on the spawner, launches it along d and activates it.
    void launch(const Shot& shot, sf::Vector2f d);
    // Aims at a random registered player; none when there are no players.
    void pickTarget();

    // The registry's table as at init; null before init.
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
};
