#pragma once

#include "gameplay/effects/ShipColours.hpp"
#include "render/EffectMesh.hpp"
#include "render/EffectRandom.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class GameStateManager;
class GameObjectManager;
class SoundEffects;

// The hit effect of every player: when a player is taken out during a match,
// a burst of particles in its colours and a widening ring where the ship was,
// and the hit sound. One preallocated pool for all players, on an object of
// its own, since a hit player's object is no longer drawn.
class HitBurstComponent : public RenderComponent {
public:
    static constexpr std::size_t particleCount = 256;
    static constexpr std::size_t particlesPerHit = 40;
    static constexpr std::size_t ringCount = 4;

    HitBurstComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Takes the registered players, where their ships' centres are and their
    // colours. Players registered later get no burst.
    bool init() override;
    // Watches for players that go out while the match is played, then moves
    // and fades the particles.
    void update(float deltaTime) override;
    // A new match starts without particles.
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    // A burst at `centre` in the given colours (also without a hit, for tests).
    void burst(sf::Vector2f centre, const ShipColours& colours);
    std::size_t liveParticles() const;
    // The bursts' own random state, which a replay records and sets, so a
    // match watched again shows the same bursts.
    std::uint32_t randomState() const { return random.state; }
    void setRandomState(std::uint32_t state) { random.state = state; }

private:
    struct Particle {
        sf::Vector2f position;
        sf::Vector2f velocity;  // pixels per second
        float age = 0.f;        // seconds
        float life = 0.f;       // seconds; 0 for a free slot
        float half = 0.f;       // pixels
        float angle = 0.f;      // degrees
        float spin = 0.f;       // degrees per second
        sf::Color body;
        sf::Color rim;
    };
    struct Ring {
        sf::Vector2f centre;
        float age = 0.f;
        bool shown = false;
        sf::Color color;
    };
    struct Watched {
        const GameObject* player;
        sf::Vector2f centreOffset;
        ShipColours colours;
        bool wasActive;
    };

    bool playing() const;

    GameStateManager& states;
    GameObjectManager& objects;
    SoundEffects* sounds = nullptr;
    std::vector<Watched> watched;  // sized by init
    std::array<Particle, particleCount> particles;
    std::size_t nextParticle = 0;
    std::array<Ring, ringCount> rings;
    std::size_t nextRing = 0;
    EffectRandom random;
    EffectMesh mesh;
    EffectMesh glow;
};
