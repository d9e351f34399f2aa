#pragma once

#include "objects/Component.hpp"
#include "objects/GameObjectManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <vector>

class CircleCollisionComponent;
class PhysicsManager;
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
};
