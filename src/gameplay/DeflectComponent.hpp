#pragma once

#include "objects/Component.hpp"
#include "objects/GameObjectManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <vector>

class CircleCollisionComponent;
class ScoreComponent;

// A ship's parry. Pressing Deflect opens it for `window` seconds: every
// bullet whose centre comes within `radius` of the ship's centre is turned
// back (its velocity mirrored off the line from the ship's centre to the
// bullet, `speedUp` times as fast) and becomes this player's. The next press
// is taken `window` + `cooldown` seconds after the last one; a press before
// that does nothing. Needs the ship's circle and ScoreComponent.
class DeflectComponent : public Component {
public:
    static constexpr float window = 0.2f;        // seconds the parry stays open
    static constexpr float cooldown = 1.5f;      // seconds after the window closes
    static constexpr float radiusFactor = 2.5f;  // deflect radius in ship radii (40 px for the 16 px ship)
    static constexpr float speedUp = 1.25f;      // speed of a deflected bullet against a spawner's

    DeflectComponent(std::shared_ptr<GameObject> gameObject, int playerId);

    // Finds the ship's circle and score and takes the registry's bullet
    // table; false, with an error in the log, without circle or score.
    bool init() override;
    // Turns bullets while the parry is open.
    void update(float deltaTime) override;
    // A new match: ready at once, nothing shown.
    void respawn() override;

    // Opens the parry when it is ready and turns what is already in reach;
    // false (and nothing happens) while it is open or cooling down.
    bool press();
    bool open() const { return sincePress < window; }
    bool ready() const { return sincePress >= window + cooldown; }
    // 0 right after the window closed, 1 when ready again; 1 while open.
    float cooldownFill() const;

    // The velocity a deflect gives a bullet moving at `velocity` whose centre
    // is `offset` from the ship's centre: mirrored off the line along
    // `offset` (the component towards the ship turned outwards; one already
    // moving away is kept), then speedUp times as long. A bullet on the
    // centre itself is sent back the way it came.
    static sf::Vector2f turned(sf::Vector2f velocity, sf::Vector2f offset);

    int playerId;
    float radius = 0.f;           // pixels, from init
    float sincePress = 1000.f;    // seconds
    unsigned long deflected = 0;  // bullets turned since start-up, for the effects
    // Where the last few bullets were turned (ring by `deflected`), for the effects.
    static constexpr std::size_t recentCount = 8;
    std::array<sf::Vector2f, recentCount> recent{};

private:
    void turnBulletsInReach();
    sf::Vector2f centre() const;

    GameObjectManager& objects;
    CircleCollisionComponent* circle = nullptr;
    ScoreComponent* score = nullptr;
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
};
