#include "gameplay/effects/HitBurstComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/MatchPhase.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t seed = 0x4b0e7a11u;
constexpr float minSpeed = 60.f;  // pixels per second
constexpr float maxSpeed = 340.f;
constexpr float minLife = 0.5f;  // seconds
constexpr float maxLife = 1.1f;
constexpr float drag = 2.5f;  // share of the speed lost per second
constexpr float rimWidth = 1.5f;
// The ring widens from ringFrom to ringTo pixels over ringLife, thinning out.
constexpr float ringLife = 0.45f;
constexpr float ringFrom = 8.f;
constexpr float ringTo = 56.f;
constexpr float ringAlpha = 200.f;
constexpr float glowLife = 0.3f;
constexpr float glowRadius = 40.f;
constexpr float glowAlpha = 110.f;
constexpr int ringSegments = 40;
constexpr int glowSegments = 16;

sf::Color faded(sf::Color color, float share)
{
    color.a = static_cast<sf::Uint8>(std::clamp(static_cast<float>(color.a) * share, 0.f, 255.f));
    return color;
}

}  // namespace

HitBurstComponent::HitBurstComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , objects(*GameObjectManager::instance())
    , random(seed)
    // Two squares of two triangles a particle, two triangles a ring segment.
    , mesh(particleCount * 4 + ringCount * ringSegments * 2)
    , glow(ringCount * glowSegments)
{
}

bool HitBurstComponent::init()
{
    sounds = SoundEffects::instance();
    watched.clear();
    watched.reserve(objects.players.size());
    for (const auto& player : objects.players) {
        Watched entry{player.get(), {0.f, 0.f}, {}, player->isActive()};
        if (const auto sprite = player->getComponent<SpriteComponent>()) {
            entry.centreOffset = sprite->halfSize;
            if (sprite->sprite)
                entry.colours = ShipColours::of(*sprite->sprite);
        }
        watched.push_back(entry);
    }
    return true;
}

void HitBurstComponent::respawn()
{
    for (Particle& particle : particles)
        particle.life = 0.f;
    for (Ring& ring : rings)
        ring.shown = false;
    for (Watched& entry : watched)
        entry.wasActive = entry.player->isActive();
}

void HitBurstComponent::update(float deltaTime)
{
    const bool inMatch = MatchPhase::playing();
    for (Watched& entry : watched) {
        const bool active = entry.player->isActive();
        // During a match only a bullet takes a player out.
        if (inMatch && entry.wasActive && !active) {
            burst(entry.player->getPosition() + entry.centreOffset, entry.colours);
            sounds->play(SoundEffect::Hit);
        }
        entry.wasActive = active;
    }

    const float keep = std::max(0.f, 1.f - drag * deltaTime);
    for (Particle& particle : particles) {
        if (particle.life <= 0.f)
            continue;
        particle.age += deltaTime;
        if (particle.age >= particle.life) {
            particle.life = 0.f;
            continue;
        }
        particle.position += particle.velocity * deltaTime;
        particle.velocity *= keep;
        particle.angle += particle.spin * deltaTime;
    }
    for (Ring& ring : rings) {
        ring.age += deltaTime;
        if (ring.age >= ringLife)
            ring.shown = false;
    }
}

void HitBurstComponent::burst(sf::Vector2f centre, const ShipColours& colours)
{
    for (std::size_t i = 0; i < particlesPerHit; ++i) {
        Particle& particle = particles[nextParticle];
        nextParticle = (nextParticle + 1) % particleCount;
        const float angle = (static_cast<float>(i) + random.between(0.f, 1.f)) / particlesPerHit * twoPi;
        const float speed = random.between(minSpeed, maxSpeed);
        particle.position = centre;
        particle.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        particle.age = 0.f;
        particle.life = random.between(minLife, maxLife);
        particle.half = random.between(1.5f, 3.5f);
        particle.angle = random.between(0.f, 90.f);
        particle.spin = random.between(-360.f, 360.f);
        // Every third particle is light, so a dark ship's burst still shows.
        particle.body = i % 3 == 0 ? colours.light : colours.body;
        particle.rim = colours.light;
    }
    Ring& ring = rings[nextRing];
    nextRing = (nextRing + 1) % ringCount;
    ring.centre = centre;
    ring.age = 0.f;
    ring.shown = true;
    ring.color = colours.light;
}

std::size_t HitBurstComponent::liveParticles() const
{
    return static_cast<std::size_t>(std::count_if(particles.begin(), particles.end(),
                                                  [](const Particle& particle) { return particle.life > 0.f; }));
}

void HitBurstComponent::draw(sf::RenderTarget& window)
{
    mesh.clear();
    glow.clear();
    for (const Ring& ring : rings) {
        if (!ring.shown)
            continue;
        const float t = ring.age / ringLife;
        const float ease = 1.f - (1.f - t) * (1.f - t);
        const float radius = ringFrom + (ringTo - ringFrom) * ease;
        const float width = 3.f - 2.f * t;
        mesh.addArc(ring.centre, radius, radius + width, 0.f, 1.f, faded(ring.color, ringAlpha / 255.f * (1.f - t)),
                    ringSegments);
        if (ring.age < glowLife) {
            const float g = 1.f - ring.age / glowLife;
            glow.addGlow(ring.centre, glowRadius * (0.6f + 0.4f * t), faded(ring.color, glowAlpha / 255.f * g),
                         sf::Color(ring.color.r, ring.color.g, ring.color.b, 0), glowSegments);
        }
    }
    for (const Particle& particle : particles) {
        if (particle.life <= 0.f)
            continue;
        const float left = 1.f - particle.age / particle.life;
        const float half = particle.half * (0.5f + 0.5f * left);
        mesh.addSquare(particle.position, half + rimWidth, particle.angle, faded(particle.rim, left * 0.6f));
        mesh.addSquare(particle.position, half, particle.angle, faded(particle.body, left));
    }
    glow.draw(window, sf::BlendAdd);
    mesh.draw(window, sf::BlendAlpha);
}

void HitBurstComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
