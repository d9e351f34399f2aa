#pragma once

#include "objects/Component.hpp"
#include "objects/GameObjectManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <vector>

class CircleCollisionComponent;
class ScoreComponent;
class SpawnerController;

// Points for flying close: a bullet that passes through the ship's graze
// ring (up to `margin` pixels outside the distance at which it would hit)
// and leaves it again with the ship still in play scores `points` once per
// bullet and ship; twice that once the barrage is at its highest level
// (every spawner that ramps has reached its floor). The ship's own bullets do
// not count, nor other players' deflected ones while they cannot hit (versus
// off), nor anything while the ship's circle is muted. Needs the ship's
// circle and ScoreComponent.
class GrazeComponent : public Component {
public:
    static constexpr float margin = 8.f;  // pixels beyond the hit distance
    static constexpr int points = 10;

    GrazeComponent(std::shared_ptr<GameObject> gameObject, int playerId);

    // Finds the circle and the score, takes the bullet table and the
    // registered spawners; false, with an error in the log, without circle
    // or score.
    bool init() override;
    void update(float deltaTime) override;

    // Points a graze is worth now.
    int worth() const;

    int playerId;
    unsigned long grazed = 0;  // grazes since start-up, for the effects
    // Where the last few grazes left the ring (ring by `grazed`), for the effects.
    static constexpr std::size_t recentCount = 8;
    std::array<sf::Vector2f, recentCount> recent{};

private:
    GameObjectManager& objects;
    CircleCollisionComponent* circle = nullptr;
    ScoreComponent* score = nullptr;
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
    std::vector<const SpawnerController*> spawners;
};
