/*
 * Shows a ship being put out: flying particles, a widening ring with a glow, a white flash, a mark
 * round a nearby bullet and a rising callout. Nothing reports the hit; update compares each
 * player's active flag with the one from the previous update, and a drop during play starts the
 * effects. From then on update advances the ages, and draw works out sizes and alphas from them.
 * Particles and rings sit in fixed pools reused in turn, while flash, mark and callout hang on the
 * player's watched entry. respawn clears the ages and reads the flags afresh, so one match's end
 * does not carry into the next.
 */
#include "gameplay/effects/HitBurstComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/PlayerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"
#include "ui/Fonts.hpp"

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
// Added to a particle's half size for the square laid beneath its body, which leaves a thin border
// showing.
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
constexpr unsigned calloutSize = 34;   // pixels
constexpr float calloutOutline = 3.f;  // pixels of dark edge, so any colour reads on the floor
constexpr float calloutRise = 26.f;    // pixels it floats up over its life
constexpr float calloutAbove = 34.f;   // pixels above the ship's centre
constexpr float calloutFade = 0.4f;    // seconds of fading at the end
constexpr float markRadius = 17.f;     // pixels round the bullet's centre
constexpr float touchReach = 40.f;     // pixels from the ship's centre a hitting bullet's centre lies within
constexpr float flashRadius = 26.f;
const sf::Color calloutEdge(8, 10, 16, 230);

// The ship's light colour at full brightness: its brightest channel at 255,
// so even the black ship's words stand out on the floor.
sf::Color calloutColour(const ShipColours& colours)
{
    const sf::Color light = colours.light;
    // Scaling all three channels by the same ratio keeps the hue: (40, 60, 120) has top 120 and
    // becomes (85, 127, 255). The 1 in the list keeps the division defined when every channel is
    // 0.
    const int top = std::max({static_cast<int>(light.r), static_cast<int>(light.g), static_cast<int>(light.b), 1});
    const auto up = [top](sf::Uint8 channel) { return static_cast<sf::Uint8>(channel * 255 / top); };
    return {up(light.r), up(light.g), up(light.b)};
}

sf::Color faded(sf::Color color, float share)
{
    // Scales the alpha the colour already has instead of replacing it. The clamp comes before the
    // cast because converting a float outside 0 to 255 to a byte is undefined.
    color.a = static_cast<sf::Uint8>(std::clamp(static_cast<float>(color.a) * share, 0.f, 255.f));
    return color;
}

}  // namespace

// The manager is dereferenced here, so it has to exist before this component is built.
HitBurstComponent::HitBurstComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , objects(*GameObjectManager::instance())
    , random(seed)
    // Two squares of two triangles a particle, two triangles a ring segment.
    , mesh(particleCount * 4 + ringCount * ringSegments * 2)
    , glow(ringCount * glowSegments)
{
}

// The entries keep raw pointers to players and sprites, so they hold only as long as those objects
// live. A player registered later goes unwatched until init runs again.
bool HitBurstComponent::init()
{
    sounds = SoundEffects::instance();
    watched.clear();
    watched.reserve(objects.players.size());
    const sf::Font* font = ui::Fonts::bold();
    for (std::size_t i = 0; i < objects.players.size(); ++i) {
        const auto& player = objects.players[i];
        Watched entry;
        entry.player = player.get();
        // Starting from the real state keeps a player who is already inactive from bursting at the
        // first update.
        entry.wasActive = player->isActive();
        if (const auto sprite = player->getComponent<SpriteComponent>()) {
            entry.centreOffset = sprite->halfSize;
            entry.sprite = sprite->sprite.get();
            if (sprite->sprite)
                entry.colours = ShipColours::of(*sprite->sprite);
        }
        // Players are numbered by their PlayerID, as the HUD's corners are.
        int number = static_cast<int>(i) + 1;
        if (const auto controller = player->getComponent<PlayerController>())
            number = controller->playerId + 1;
        // Without a font the text is left unset, and a null getFont() is what callout and drawOuts
        // test to leave the words out; the rest of the burst still plays.
        if (font) {
            entry.callout.setFont(*font);
            entry.callout.setString("P" + std::to_string(number) + " OUT");
            entry.callout.setCharacterSize(calloutSize);
            entry.callout.setOutlineThickness(calloutOutline);
            entry.callout.setFillColor(calloutColour(entry.colours));
            entry.callout.setOutlineColor(calloutEdge);
            // Measured after string, size and outline are set, since each changes the bounds.
            // Glyphs do not start at 0, so left and top count too: left 2 and width 100 put the
            // origin at x 52.
            const sf::FloatRect bounds = entry.callout.getLocalBounds();
            entry.callout.setOrigin(bounds.left + bounds.width / 2.f, bounds.top + bounds.height / 2.f);
        }
        watched.push_back(entry);
    }
    return true;
}

void HitBurstComponent::respawn()
{
    // A life of 0 marks a particle as free; update, draw and the live count all skip it.
    for (Particle& particle : particles)
        particle.life = 0.f;
    for (Ring& ring : rings)
        ring.shown = false;
    for (Watched& entry : watched) {
        entry.wasActive = entry.player->isActive();
        // A large age stands for no recent knockout, as flash, mark and callout each show only
        // while sinceOut is below their own life.
        entry.sinceOut = 1000.f;
        entry.hitBy = nullptr;
    }
}

void HitBurstComponent::update(float deltaTime)
{
    const bool inMatch = MatchPhase::playing();
    for (Watched& entry : watched) {
        const bool active = entry.player->isActive();
        // During a match only a bullet takes a player out.
        if (inMatch && entry.wasActive && !active) {
            entry.outAt = entry.player->getPosition() + entry.centreOffset;
            entry.sinceOut = 0.f;
            entry.hitBy = bulletAt(entry.outAt, entry.hitByCentre);
            burst(entry.outAt, entry.colours);
            sounds->play(SoundEffect::Hit);
        } else {
            // Left out in the update that sets the age to 0, so a draw right after the hit shows
            // the flash at full strength.
            entry.sinceOut += deltaTime;
        }
        // Kept up outside a match as well, so a ship switched off between matches does not burst
        // when play begins.
        entry.wasActive = active;
    }

    // At 0.016 s this keeps 0.96 of the speed. From 0.4 s on the factor would be negative and turn
    // particles round, so it stops at 0.
    const float keep = std::max(0.f, 1.f - drag * deltaTime);
    for (Particle& particle : particles) {
        if (particle.life <= 0.f)
            continue;
        particle.age += deltaTime;
        // Expiring before the move means a live particle has age below life, so the share left in
        // draw stays above 0.
        if (particle.age >= particle.life) {
            particle.life = 0.f;
            continue;
        }
        particle.position += particle.velocity * deltaTime;
        particle.velocity *= keep;
        particle.angle += particle.spin * deltaTime;
    }
    // Hidden rings age too, which does no harm because burst sets the age back to 0.
    for (Ring& ring : rings) {
        ring.age += deltaTime;
        if (ring.age >= ringLife)
            ring.shown = false;
    }
}

// Finds the active bullet whose centre is nearest, comparing squared distances to save the root.
// The limit is strict: a bullet 24 and 32 pixels off gives 1600, exactly 40 squared, and is not
// taken. `offset` is written only when a bullet is found, so it means nothing beside a null
// result.
const GameObject* HitBurstComponent::bulletAt(sf::Vector2f centre, sf::Vector2f& offset) const
{
    // Only at a hit: the pool is walked once.
    const GameObject* nearest = nullptr;
    float best = touchReach * touchReach;
    for (const auto& bullet : objects.bullets) {
        if (!bullet->isActive())
            continue;
        const auto sprite = bullet->getComponent<SpriteComponent>();
        const sf::Vector2f half = sprite ? sprite->halfSize : sf::Vector2f();
        const sf::Vector2f d = bullet->getPosition() + half - centre;
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            nearest = bullet.get();
            offset = half;
        }
    }
    return nearest;
}

// The pointer leads into the watched list and goes stale when init rebuilds it. Position and fade
// are those of the last draw, which sets them.
const sf::Text* HitBurstComponent::callout(std::size_t index) const
{
    if (index >= watched.size() || watched[index].sinceOut >= calloutLife || !watched[index].callout.getFont())
        return nullptr;
    return &watched[index].callout;
}

// Unlike drawOuts, this does not ask whether the bullet is still active.
const GameObject* HitBurstComponent::markedBullet(std::size_t index) const
{
    if (index >= watched.size() || watched[index].sinceOut >= markLife)
        return nullptr;
    return watched[index].hitBy;
}

void HitBurstComponent::burst(sf::Vector2f centre, const ShipColours& colours)
{
    for (std::size_t i = 0; i < particlesPerHit; ++i) {
        // Slots are taken in turn, so once the pool has gone round a new burst overwrites the
        // oldest particles, even ones still flying.
        Particle& particle = particles[nextParticle];
        nextParticle = (nextParticle + 1) % particleCount;
        // Each particle gets a random place within its own equal slice of the turn, so neighbours
        // are less than two slices apart and the burst has no bald side.
        const float angle = (static_cast<float>(i) + random.between(0.f, 1.f)) / particlesPerHit * twoPi;
        const float speed = random.between(minSpeed, maxSpeed);
        particle.position = centre;
        particle.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        particle.age = 0.f;
        particle.life = random.between(minLife, maxLife);
        particle.half = random.between(1.5f, 3.5f);
        // A square looks the same after a quarter turn, so 0 to 90 degrees covers every pose.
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
        // Fast at first, then slowing: halfway through its life t is 0.5, ease is 0.75 and the
        // radius is already 44 of 56 pixels.
        const float ease = 1.f - (1.f - t) * (1.f - t);
        const float radius = ringFrom + (ringTo - ringFrom) * ease;
        const float width = 3.f - 2.f * t;
        mesh.addArc(ring.centre, radius, radius + width, 0.f, 1.f, faded(ring.color, ringAlpha / 255.f * (1.f - t)),
                    ringSegments);
        if (ring.age < glowLife) {
            const float g = 1.f - ring.age / glowLife;
            // Growth follows the ring's longer life, so the glow goes from 24 to about 35 pixels
            // before its own 0.3 s are up.
            glow.addGlow(ring.centre, glowRadius * (0.6f + 0.4f * t), faded(ring.color, glowAlpha / 255.f * g),
                         sf::Color(ring.color.r, ring.color.g, ring.color.b, 0), glowSegments);
        }
    }
    for (const Particle& particle : particles) {
        if (particle.life <= 0.f)
            continue;
        const float left = 1.f - particle.age / particle.life;
        const float half = particle.half * (0.5f + 0.5f * left);
        // The rim goes in first so that the body, added after it, covers its middle.
        mesh.addSquare(particle.position, half + rimWidth, particle.angle, faded(particle.rim, left * 0.6f));
        mesh.addSquare(particle.position, half, particle.angle, faded(particle.body, left));
    }
    glow.draw(window, sf::BlendAdd);
    mesh.draw(window, sf::BlendAlpha);
    drawOuts(window);
}

// Refills the two meshes that draw has just sent to the window, so it must come after those draws;
// its effects therefore lie over the burst.
void HitBurstComponent::drawOuts(sf::RenderTarget& window)
{
    glow.clear();
    mesh.clear();
    for (Watched& entry : watched) {
        if (entry.sinceOut >= calloutLife)
            continue;
        const float t = entry.sinceOut;
        // The ship itself, lit white over its own picture, where it was hit.
        if (t < flashLife && entry.sprite) {
            const float left = 1.f - t / flashLife;
            // One normal pass and two additive ones push the picture towards white: an opaque
            // channel of 100 goes to 200, then stops at 255.
            window.draw(*entry.sprite);
            window.draw(*entry.sprite, sf::BlendAdd);
            window.draw(*entry.sprite, sf::BlendAdd);
            glow.addGlow(entry.outAt, flashRadius, sf::Color(255, 255, 255, static_cast<sf::Uint8>(235.f * left)),
                         sf::Color(255, 255, 255, 0), glowSegments);
        }
        // The position is read at each draw, so the mark follows the bullet and vanishes once it
        // turns inactive.
        if (t < markLife && entry.hitBy && entry.hitBy->isActive()) {
            const float left = 1.f - t / markLife;
            const sf::Vector2f centre = entry.hitBy->getPosition() + entry.hitByCentre;
            mesh.addArc(centre, markRadius, markRadius + 2.5f, 0.f, 1.f, faded(entry.colours.light, 0.9f * left),
                        ringSegments);
        }
        if (entry.callout.getFont()) {
            // Full strength until the last 0.4 s; with 0.2 s left it is 0.5, giving the fill an
            // alpha of 127 and the edge 115.
            const float fade = std::min(1.f, (calloutLife - t) / calloutFade);
            sf::Color fill = calloutColour(entry.colours);
            fill.a = static_cast<sf::Uint8>(255.f * fade);
            sf::Color edge = calloutEdge;
            edge.a = static_cast<sf::Uint8>(static_cast<float>(calloutEdge.a) * fade);
            entry.callout.setFillColor(fill);
            entry.callout.setOutlineColor(edge);
            // Smaller y is higher on the screen: the words start 34 pixels above the ship's centre
            // and end 60 above.
            entry.callout.setPosition(entry.outAt.x, entry.outAt.y - calloutAbove - calloutRise * (t / calloutLife));
        }
    }
    if (!glow.empty())
        glow.draw(window, sf::BlendAdd);
    if (!mesh.empty())
        mesh.draw(window, sf::BlendAlpha);
    // A pass of its own after the meshes, so no ship's flash or mark covers another's words.
    for (const Watched& entry : watched) {
        if (entry.sinceOut < calloutLife && entry.callout.getFont())
            window.draw(entry.callout);
    }
}

void HitBurstComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    // Sprites still waiting in the batch must reach the window first, or they would be drawn later
    // and cover the burst.
    batch.flush(window);
    draw(window);
}
