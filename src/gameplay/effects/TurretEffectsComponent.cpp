/*
 * Turns the state of the object's turrets into sound and triangles. update compares two running
 * counters with the values it last saw, so new shots and bursts are noticed without the turret
 * code calling in here. draw rebuilds the whole mesh from the current turrets, shots and live
 * sparks. init has to find the TurretComponent first; until then update and draw do nothing.
 */
#include "gameplay/effects/TurretEffectsComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/TurretComponent.hpp"
#include "gameplay/effects/OwnerColours.hpp"
#include "objects/GameObject.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t seed = 0x7a2e7u;
constexpr int domeSegments = 20;
constexpr int shotSegments = 16;
constexpr std::size_t maxTurrets = 4;
const sf::Color dome(24, 30, 42, 240);
const sf::Color core(255, 255, 255, 250);

// The turn (0 straight up, clockwise) of a direction on screen.
float turnOf(sf::Vector2f direction)
{
    // Screen y points down, so it is negated: right (1, 0) gives 0.25, and left (-1, 0) gives
    // -0.25, which is lifted to 0.75.
    const float turn = std::atan2(direction.x, -direction.y) / twoPi;
    return turn < 0.f ? turn + 1.f : turn;
}

}  // namespace

// With these constants a turret is allotted 3 * 20 * 2 + 4 = 124 triangles and a shot 3 * 16 * 2 =
// 96. Another ring or arc in draw has to be added to this sum too.
TurretEffectsComponent::TurretEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , sparks(sparkCount)
    , random(seed)
    // A turret: dome, rim, reload arc (two triangles a segment), barrel (four
    // triangles); a shot: three rings; a spark: a square.
    , mesh(maxTurrets * (3 * domeSegments * 2 + 4) + TurretComponent::maxShots * 3 * shotSegments * 2 + sparkCount * 2)
{
}

bool TurretEffectsComponent::init()
{
    const auto component = gameObject->getComponent<TurretComponent>();
    if (!component) {
        Debug::log<TurretEffectsComponent>(gameObject->name + " needs a TurretComponent to show; the factory adds one",
                                           LogLevel::Error);
        return false;
    }
    turrets = component.get();
    sounds = SoundEffects::instance();
    // Start from the present counts, or earlier shots and bursts would show up in the first
    // update.
    seenFired = turrets->fired;
    seenBursts = turrets->bursts;
    return true;
}

void TurretEffectsComponent::respawn()
{
    sparks.clear();
    if (turrets) {
        seenFired = turrets->fired;
        seenBursts = turrets->bursts;
    }
}

void TurretEffectsComponent::update(float deltaTime)
{
    if (!turrets)
        return;
    // Several shots since the last update still make one sound.
    if (turrets->fired != seenFired) {
        seenFired = turrets->fired;
        sounds->play(SoundEffect::ShotAimed);
    }
    // Catches up burst by burst, finding each one's slot by remainder. Only equality ends the
    // loop, so the count must not drop below seenBursts between updates.
    for (; seenBursts != turrets->bursts; ++seenBursts) {
        const TurretComponent::Burst& burst = turrets->recentBursts[seenBursts % TurretComponent::recentCount];
        for (std::size_t i = 0; i < sparksPerBurst; ++i) {
            SparkPool::Spark& spark = sparks.take();
            const float angle = random.between(0.f, twoPi);
            const float speed = random.between(60.f, 200.f);
            spark.position = burst.position;
            spark.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
            spark.life = random.between(0.2f, 0.45f);
            spark.color = i % 2 == 0 ? sf::Color::White : OwnerColours::of(burst.owner);
        }
    }
    sparks.update(deltaTime, 3.f);
}

std::size_t TurretEffectsComponent::liveSparks() const
{
    return sparks.live();
}

void TurretEffectsComponent::draw(sf::RenderTarget& window)
{
    if (!turrets)
        return;
    mesh.clear();
    const float size = TurretComponent::size;
    std::size_t drawn = 0;
    for (const TurretComponent::Turret& turret : turrets->turrets) {
        // The mesh is sized for maxTurrets, so placed turrets beyond that are left out.
        if (!turret.placed || drawn == maxTurrets)
            continue;
        ++drawn;
        const sf::Color colour = OwnerColours::of(turret.playerId);
        // The dome: a half disc standing on the wall, facing out of it.
        const sf::Vector2f base = turret.position - turret.wall * size;
        const float facing = turnOf(turret.wall);
        // Half a turn centred on the wall's direction: with the wall facing up, facing is 0 and
        // the arc runs from -0.25 to 0.25.
        mesh.addArc(base, 0.f, size, facing - 0.25f, 0.5f, dome, domeSegments);
        mesh.addArc(base, size - 2.5f, size, facing - 0.25f, 0.5f, colour, domeSegments);
        // The barrel, from the dome's top along the aim.
        const sf::Vector2f side(-turret.aim.y * 2.5f, turret.aim.x * 2.5f);
        // With an aim of length 1 the barrel is 5 pixels wide and its tip reaches 9 pixels past
        // the rim.
        const sf::Vector2f from = base;
        const sf::Vector2f to = base + turret.aim * (size + 9.f);
        mesh.addTriangle(sf::Vertex(from + side, colour), sf::Vertex(to + side, colour), sf::Vertex(to - side, colour));
        mesh.addTriangle(sf::Vertex(from + side, colour), sf::Vertex(to - side, colour),
                         sf::Vertex(from - side, colour));
        // Reloading: an arc round the dome that fills; ready: none.
        const float loaded = std::clamp(turret.sinceShot / TurretComponent::reload, 0.f, 1.f);
        // Halfway through the reload, loaded is 0.5 and the arc spans a quarter turn, half of the
        // rim.
        if (loaded < 1.f)
            mesh.addArc(base, size + 2.f, size + 4.f, facing - 0.25f, 0.5f * loaded,
                        EffectMesh::withAlpha(colour, 200.f), domeSegments);
    }
    const float r = TurretComponent::shotRadius;
    for (const TurretComponent::Shot& shot : turrets->shots) {
        if (!shot.live)
            continue;
        // The three bands meet at r and r - 3 without overlapping, which needs a shot radius above
        // 3.
        mesh.addArc(shot.position, r, r + 1.5f, 0.f, 1.f, OwnerColours::outline, shotSegments);
        mesh.addArc(shot.position, r - 3.f, r, 0.f, 1.f, OwnerColours::of(shot.owner), shotSegments);
        mesh.addArc(shot.position, 0.f, r - 3.f, 0.f, 1.f, core, shotSegments);
    }
    sparks.addTo(mesh, 1.f, 1.5f);
    mesh.draw(window, sf::BlendAlpha);
}

void TurretEffectsComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    // Sprites queued so far are drawn first, so the turrets land on top of them.
    batch.flush(window);
    draw(window);
}
