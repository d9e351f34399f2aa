#pragma once

#include "gameplay/effects/ShipColours.hpp"
#include "render/EffectMesh.hpp"
#include "render/EffectRandom.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class GameObjectManager;
class SoundEffects;

// The hit effect of every player: when a player is taken out during a match,
// the ship flashes white where it was, a burst of particles in its colours
// and a widening ring follow, "P2 OUT" rises from the spot in the ship's
// light colour, the bullet that hit is ringed as it flies on, and the hit
// sound plays. One preallocated pool for all players, on an object of its
// own, since a hit player's object is no longer drawn.
class HitBurstComponent : public RenderComponent {
public:
    static constexpr std::size_t particleCount = 256;
    static constexpr std::size_t particlesPerHit = 40;
    static constexpr std::size_t ringCount = 4;
    static constexpr float flashLife = 0.2f;    // seconds the ship shows white
    static constexpr float calloutLife = 1.3f;  // seconds "P2 OUT" shows
    static constexpr float markLife = 1.2f;     // seconds the hitting bullet stays ringed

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
    // The callout of the player at `index` of the registry's list while it
    // shows ("P2 OUT"), else null; and the bullet ringed for that hit, if any.
    const sf::Text* callout(std::size_t index) const;
    const GameObject* markedBullet(std::size_t index) const;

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
        const GameObject* player = nullptr;
        sf::Vector2f centreOffset;
        ShipColours colours;
        bool wasActive = false;
        const sf::Sprite* sprite = nullptr;  // the ship's, still placed where it was hit
        sf::Text callout;                    // "P2 OUT", made at init
        float sinceOut = 1000.f;             // seconds since the hit
        sf::Vector2f outAt;                  // the ship's centre at the hit
        const GameObject* hitBy = nullptr;   // the bullet, when one was touching
        sf::Vector2f hitByCentre;            // from that bullet's position to its centre
    };

    // The active bullet nearest the ship's centre, within reach of a touch,
    // with the offset of its centre from its position.
    const GameObject* bulletAt(sf::Vector2f centre, sf::Vector2f& offset) const;
    void drawOuts(sf::RenderTarget& window);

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
