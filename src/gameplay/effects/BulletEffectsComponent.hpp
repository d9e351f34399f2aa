#pragma once

#include "render/EffectMesh.hpp"
#include "render/EffectRandom.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <vector>

class GameObjectManager;
class ProjectileController;
class RigidBodyComponent;

// What the barrage shows besides the bullets themselves: a short fading trail
// behind every bullet in flight, in its family's colour and along its motion,
// and a small spark where cover stops one. One object for the whole pool,
// drawn under the bullets; every vertex comes from room taken at start-up.
class BulletEffectsComponent : public RenderComponent {
public:
    static constexpr std::size_t sparkCount = 64;
    static constexpr float sparkLife = 0.22f;  // seconds
    // A trail is as long as the distance flown in this time, at most maxTrail pixels.
    static constexpr float trailSeconds = 0.07f;
    static constexpr float maxTrail = 24.f;
    // Trails drawn a frame at most, in pool order. A match keeps a few
    // hundred bullets in flight; past that, in a pool filled to the brim,
    // the trails would cost more than the bullets are worth.
    static constexpr std::size_t maxTrails = 400;

    BulletEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Takes the registry's pool with each bullet's body and controller, and
    // makes room for the trails. Bullets pooled later get none.
    bool init() override;
    // Ages the sparks.
    void update(float deltaTime) override;
    // A new match starts without sparks.
    void respawn() override;
    // Starts a spark for each bullet that cover stopped since the last
    // draw, then draws the trails and the sparks.
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    // A spark at `at` in the colour of `family` (also without a bullet, for tests).
    void spark(sf::Vector2f at, sf::Color colour);
    std::size_t liveSparks() const;
    // Trail triangles the last draw made.
    std::size_t trailsDrawn() const { return trails.size() / 3; }

private:
    struct Shot {
        const GameObject* bullet;
        const RigidBodyComponent* body;
        ProjectileController* projectile;
        float radius;  // the collider's: the trail starts at the bullet's centre
    };
    struct Spark {
        sf::Vector2f at;
        sf::Vector2f rays[4];  // unit directions of its streaks
        float age = 0.f;
        bool shown = false;
        sf::Color colour;
    };

    GameObjectManager& objects;
    std::vector<Shot> shots;  // sized by init
    std::array<Spark, sparkCount> sparks;
    std::size_t nextSpark = 0;
    EffectRandom random;
    EffectMesh trails;
    EffectMesh sparkMesh;
};
