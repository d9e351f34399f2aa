#include "gameplay/effects/BulletEffectsComponent.hpp"

#include "core/MathConstants.hpp"
#include "gameplay/BulletFamily.hpp"
#include "gameplay/ProjectileController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t seed = 0x5a17b3c5u;
constexpr float trailAlpha = 150.f;  // at the bullet; the tail fades to nothing
// Half the trail's width at the bullet, by family: the small scattered shots
// leave a thinner one.
constexpr float trailHalfWidth[bulletFamilyCount] = {3.5f, 3.f, 3.f, 2.f};
constexpr float trailStart = 0.5f;     // share of the bullet's radius behind its centre where the trail begins
constexpr float minTrailSpeed = 20.f;  // pixels per second; slower bullets leave none
constexpr float sparkReach = 13.f;     // pixels a streak grows to
constexpr float sparkGlow = 9.f;
constexpr int sparkGlowSegments = 10;

}  // namespace

BulletEffectsComponent::BulletEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , objects(*GameObjectManager::instance())
    , random(seed)
    , trails(0)
    // A glow and four streaks of two triangles a spark.
    , sparkMesh(sparkCount * (sparkGlowSegments + 8))
{
}

bool BulletEffectsComponent::init()
{
    shots.clear();
    shots.reserve(objects.bullets.size());
    for (const auto& bullet : objects.bullets) {
        const auto body = bullet->getComponent<RigidBodyComponent>();
        const auto projectile = bullet->getComponent<ProjectileController>();
        if (!body || !projectile)
            continue;
        const auto circle = bullet->getComponent<CircleCollisionComponent>();
        shots.push_back({bullet.get(), body.get(), projectile.get(), circle ? circle->radius() : 0.f});
    }
    // One triangle a trail.
    if (trails.capacity() < maxTrails * 3)
        trails = EffectMesh(maxTrails);
    return true;
}

void BulletEffectsComponent::respawn()
{
    for (Spark& spark : sparks)
        spark.shown = false;
    for (const Shot& shot : shots)
        shot.projectile->stoppedByCover = false;
}

void BulletEffectsComponent::update(float deltaTime)
{
    for (Spark& spark : sparks) {
        if (!spark.shown)
            continue;
        spark.age += deltaTime;
        if (spark.age >= sparkLife)
            spark.shown = false;
    }
}

void BulletEffectsComponent::spark(sf::Vector2f at, sf::Color colour)
{
    Spark& spark = sparks[nextSpark];
    nextSpark = (nextSpark + 1) % sparkCount;
    spark.at = at;
    spark.age = 0.f;
    spark.shown = true;
    spark.colour = colour;
    const float start = random.between(0.f, twoPi);
    for (std::size_t i = 0; i < 4; ++i) {
        const float angle = start + static_cast<float>(i) * twoPi / 4.f + random.between(-0.4f, 0.4f);
        spark.rays[i] = {std::cos(angle), std::sin(angle)};
    }
}

std::size_t BulletEffectsComponent::liveSparks() const
{
    return static_cast<std::size_t>(
        std::count_if(sparks.begin(), sparks.end(), [](const Spark& spark) { return spark.shown; }));
}

void BulletEffectsComponent::draw(sf::RenderTarget& window)
{
    // One walk over the pool a frame: the sparks of bullets that cover
    // stopped since the last draw start here, the trails of the rest are drawn.
    trails.clear();
    for (const Shot& shot : shots) {
        if (!shot.bullet->isActive()) {
            ProjectileController& projectile = *shot.projectile;
            if (projectile.stoppedByCover) {
                projectile.stoppedByCover = false;
                spark(projectile.coverPoint, bulletFamilyColour(projectile.family));
            }
            continue;
        }
        if (trails.size() >= maxTrails * 3)
            continue;  // the sparks still need the rest of the walk
        const sf::Vector2f v = shot.body->velocity();
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        if (!(speed > minTrailSpeed))
            continue;
        const sf::Vector2f along = v / speed;
        const sf::Vector2f side(-along.y, along.x);
        const float length = std::min(speed * trailSeconds, maxTrail);
        const int family = static_cast<int>(shot.projectile->family);
        const float half = trailHalfWidth[family];
        const sf::Color colour = bulletFamilyColour(shot.projectile->family);
        const sf::Vector2f centre = shot.bullet->getPosition() + sf::Vector2f(shot.radius, shot.radius);
        // From just inside the bullet's glow back to a point: every pixel
        // filled shows, which keeps a full pool's trails cheap.
        const sf::Vector2f base = centre - along * (shot.radius * trailStart);
        trails.addTriangle(sf::Vertex(base + side * half, EffectMesh::withAlpha(colour, trailAlpha)),
                           sf::Vertex(base - side * half, EffectMesh::withAlpha(colour, trailAlpha)),
                           sf::Vertex(base - along * length, EffectMesh::withAlpha(colour, 0.f)));
    }
    if (!trails.empty())
        trails.draw(window, sf::BlendAdd);

    sparkMesh.clear();
    for (const Spark& spark : sparks) {
        if (!spark.shown)
            continue;
        const float t = spark.age / sparkLife;
        const float left = 1.f - t;
        const sf::Color white(255, 255, 255, static_cast<sf::Uint8>(230.f * left));
        sparkMesh.addGlow(spark.at, sparkGlow * (0.6f + 0.6f * t), EffectMesh::withAlpha(spark.colour, 200.f * left),
                          EffectMesh::withAlpha(spark.colour, 0.f), sparkGlowSegments);
        const float reach = sparkReach * (0.35f + 0.65f * t);
        for (const sf::Vector2f& ray : spark.rays) {
            const sf::Vector2f side(-ray.y, ray.x);
            const sf::Vector2f from = spark.at + ray * (reach * 0.3f);
            const sf::Vector2f to = spark.at + ray * reach;
            sparkMesh.addTriangle(sf::Vertex(from + side, white), sf::Vertex(from - side, white),
                                  sf::Vertex(to, EffectMesh::withAlpha(spark.colour, 0.f)));
        }
    }
    if (!sparkMesh.empty())
        sparkMesh.draw(window, sf::BlendAdd);
}

void BulletEffectsComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
