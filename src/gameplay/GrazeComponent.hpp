#pragma once

#include "objects/Component.hpp"
#include "objects/GameObjectManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CircleCollisionComponent;
class PhysicsManager;
class ProjectileController;
class ScoreComponent;
class SpawnerController;

// Points for flying close: a bullet that passes through a ship's graze ring
// (up to `margin` pixels outside the distance at which it would hit) and
// leaves it again with the ship still in play scores that ship `points`,
// once per bullet and ship; twice that once the barrage is at its highest
// level (every spawner that ramps has reached its floor). A ship's own
// bullets do not count, nor other players' deflected ones while they cannot
// hit (versus off), nor anything while the ship's circle is muted.
//
// One for every ship, on the "Versus" object: each frame reads every bullet
// once and tests it against the few ships, rather than once per ship.
class GrazeComponent : public Component {
public:
    static constexpr float margin = 8.f;  // pixels beyond the hit distance
    static constexpr int points = 10;
    static constexpr std::size_t recentCount = 8;

    explicit GrazeComponent(std::shared_ptr<GameObject> gameObject);

    // Takes the registered players that have a DeflectComponent (for their
    // number), a circle and a score, the bullet table and the spawners.
    bool init() override;
    void update(float deltaTime) override;

    // Points a graze is worth now.
    int worth() const;

    struct Ship {
        int playerId = -1;
        const GameObject* object = nullptr;
        const CircleCollisionComponent* circle = nullptr;
        ScoreComponent* score = nullptr;
        unsigned long grazed = 0;  // grazes since init, for the effects
        // Where the last few grazes left the ring (ring by `grazed`), for the effects.
        std::array<sf::Vector2f, recentCount> recent{};
    };
    // The ship of player `playerId`, or null.
    const Ship* ship(int playerId) const;

    std::vector<Ship> ships;  // in the registry's order

private:
    // Whether the centre of this bullet's circle is more than farAway off
    // every ship in play on one axis or the other.
    bool farFromEveryShip(std::uint32_t circle) const;
    // The rings of the ships in play against one bullet.
    void test(ProjectileController& projectile, bool versus);

    struct Near {
        Ship* ship;
        sf::Vector2f centre;
        float radius;
        std::uint8_t bit;
    };

    GameObjectManager& objects;
    const PhysicsManager& physics;
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
    std::vector<const SpawnerController*> spawners;
    std::vector<Near> inPlay;  // this frame's ships in play; room taken by init
    // What the pass learnt of the bullet in each slot of the table when it
    // last read its controller: a bullet known to be in no ring and far from
    // every ship is passed over without reading the controller (a heap block
    // of its own). Valid while `id` is the slot's bullet's; only this pass
    // puts a bullet into a ring, so "in none" stays true until it does.
    struct Flight {
        int id = -1;
        std::uint32_t circle = 0;  // the bullet's collider handle
        bool inNoRing = false;
    };
    std::vector<Flight> flights;  // by slot of the table; room taken by init
};
