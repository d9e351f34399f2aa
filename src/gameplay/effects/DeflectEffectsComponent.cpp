#include "gameplay/effects/DeflectEffectsComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/GrazeComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t seed = 0xdef1ec7u;
constexpr int ringSegments = 48;
// The parry ring sits on the deflect radius and fades over the window.
constexpr float parryWidth = 3.f;
constexpr float parryAlpha = 235.f;
// The cooldown arcs sit outside the dash ring (which ends 6 px beyond the
// ship): four quarters with gaps, the filled part bright, the rest faint.
constexpr float arcGap = 8.5f;  // pixels beyond the ship's edge
constexpr float arcWidth = 2.f;
constexpr int arcCount = 4;
constexpr float arcShare = 0.17f;  // of a turn, each; the rest of its quarter is gap
constexpr float trackAlpha = 45.f;
constexpr float fillAlpha = 210.f;
constexpr float readyAlpha = 70.f;
constexpr float sparkDrag = 4.f;  // share of the speed lost per second

}  // namespace

DeflectEffectsComponent::DeflectEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , sparks(sparkCount)
    , random(seed)
    // The parry ring and its glow edge; the four arcs twice (track and fill).
    , rings(ringSegments * 4 + arcCount * 2 * 16 * 2)
    , mesh(sparkCount * 2)
{
}

bool DeflectEffectsComponent::init()
{
    const auto parry = gameObject->getComponent<DeflectComponent>();
    const auto sprite = gameObject->getComponent<SpriteComponent>();
    if (!parry || !sprite) {
        Debug::log<DeflectEffectsComponent>(gameObject->name
                                                + " needs a DeflectComponent and a SpriteComponent for its effects; "
                                                  "the factory adds both to every player",
                                            LogLevel::Error);
        return false;
    }
    deflect = parry.get();
    ship = sprite.get();
    graze = nullptr;
    if (const auto versus = GameObjectManager::instance()->getObject("Versus"))
        graze = versus->getComponent<GrazeComponent>().get();
    sounds = SoundEffects::instance();
    if (ship->sprite)
        colours = ShipColours::of(*ship->sprite);
    radius = std::max(ship->halfSize.x, ship->halfSize.y);
    seenDeflects = deflect->deflected;
    seenGrazes = grazesSoFar();
    return true;
}

unsigned long DeflectEffectsComponent::grazesSoFar() const
{
    const GrazeComponent::Ship* grazes = graze ? graze->ship(deflect->playerId) : nullptr;
    return grazes ? grazes->grazed : 0;
}

void DeflectEffectsComponent::respawn()
{
    sparks.clear();
    if (deflect) {
        seenDeflects = deflect->deflected;
        seenGrazes = grazesSoFar();
    }
}

void DeflectEffectsComponent::spray(sf::Vector2f at, sf::Vector2f away, std::size_t count, sf::Color color, float speed)
{
    const float heading = std::atan2(away.y, away.x);
    for (std::size_t i = 0; i < count; ++i) {
        SparkPool::Spark& spark = sparks.take();
        // A fan of half a turn about the way out from the ship.
        const float angle = heading + random.between(-0.5f, 0.5f) * twoPi * 0.5f;
        const float v = speed * random.between(0.4f, 1.f);
        spark.position = at;
        spark.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        spark.life = random.between(0.18f, 0.35f);
        spark.half = random.between(1.f, 2.2f);
        spark.color = i % 2 == 0 ? sf::Color::White : color;
    }
}

void DeflectEffectsComponent::update(float deltaTime)
{
    if (!deflect)
        return;
    const sf::Vector2f centre = gameObject->getPosition() + ship->halfSize;
    // The components remember the last few places; more in one frame is
    // rare, and those share the newest places.
    if (deflect->deflected != seenDeflects) {
        for (unsigned long n = seenDeflects; n != deflect->deflected; ++n) {
            const sf::Vector2f at = deflect->recent[n % DeflectComponent::recentCount];
            spray(at, at - centre, sparksPerDeflect, colours.light, 260.f);
        }
        seenDeflects = deflect->deflected;
        sounds->play(SoundEffect::Deflect);
    }
    // The grazes' count starts again when the map's objects are set up anew.
    const GrazeComponent::Ship* grazes = graze ? graze->ship(deflect->playerId) : nullptr;
    if (grazes && grazes->grazed < seenGrazes)
        seenGrazes = grazes->grazed;
    if (grazes && grazes->grazed != seenGrazes) {
        for (unsigned long n = seenGrazes; n != grazes->grazed; ++n) {
            const sf::Vector2f at = grazes->recent[n % GrazeComponent::recentCount];
            spray(centre + (at - centre) * 0.55f, at - centre, sparksPerGraze, sf::Color(255, 244, 200), 120.f);
        }
        seenGrazes = grazes->grazed;
        sounds->play(SoundEffect::Graze);
    }

    sparks.update(deltaTime, sparkDrag);
}

std::size_t DeflectEffectsComponent::liveSparks() const
{
    return sparks.live();
}

float DeflectEffectsComponent::parryGlow() const
{
    if (!deflect || !deflect->open())
        return 0.f;
    return 1.f - deflect->sincePress / DeflectComponent::window;
}

void DeflectEffectsComponent::buildRings(sf::Vector2f centre)
{
    rings.clear();
    const float glow = parryGlow();
    if (glow > 0.f) {
        // Widest when it opens, so the moment of the press reads.
        const float reach = deflect->radius;
        const float width = parryWidth + 2.f * glow;
        rings.addArc(centre, reach - width, reach, 0.f, 1.f, EffectMesh::withAlpha(sf::Color::White, parryAlpha * glow),
                     ringSegments);
        rings.addArc(centre, reach, reach + 2.f, 0.f, 1.f, EffectMesh::withAlpha(colours.light, parryAlpha * glow),
                     ringSegments);
    }
    const float inner = radius + arcGap;
    const float outer = inner + arcWidth;
    const bool ready = deflect->ready();
    const float fill = ready ? 1.f : deflect->cooldownFill();
    for (int i = 0; i < arcCount; ++i) {
        // Each quarter starts half its gap past the quarter's edge.
        const float start = 0.25f * static_cast<float>(i) + (0.25f - arcShare) / 2.f;
        const float done = std::clamp(fill * arcCount - static_cast<float>(i), 0.f, 1.f);
        if (ready) {
            rings.addArc(centre, inner, outer, start, arcShare, EffectMesh::withAlpha(colours.light, readyAlpha), 16);
            continue;
        }
        if (done < 1.f)
            rings.addArc(centre, inner, outer, start + arcShare * done, arcShare * (1.f - done),
                         EffectMesh::withAlpha(colours.light, trackAlpha), 16);
        if (done > 0.f)
            rings.addArc(centre, inner, outer, start, arcShare * done,
                         EffectMesh::withAlpha(sf::Color::White, fillAlpha), 16);
    }
}

void DeflectEffectsComponent::draw(sf::RenderTarget& window)
{
    if (!deflect || !ship)
        return;
    buildRings(gameObject->getPosition() + ship->halfSize);
    rings.draw(window, sf::BlendAlpha);
    mesh.clear();
    sparks.addTo(mesh, 0.5f, 0.5f);
    mesh.draw(window, sf::BlendAdd);
}

void DeflectEffectsComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
