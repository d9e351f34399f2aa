#include "gameplay/GrazeComponent.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/CircleCollisionComponent.hpp"

#include <cmath>
#include <utility>

GrazeComponent::GrazeComponent(std::shared_ptr<GameObject> gameObject, int playerId)
    : Component(std::move(gameObject))
    , playerId(playerId)
    , objects(*GameObjectManager::instance())
{
}

bool GrazeComponent::init()
{
    const auto collider = gameObject->getComponent<CircleCollisionComponent>();
    const auto points = gameObject->getComponent<ScoreComponent>();
    if (!collider || !points) {
        Debug::log<GrazeComponent>(gameObject->name
                                       + " needs a CircleCollisionComponent and a ScoreComponent to graze; the "
                                         "factory adds both to every player",
                                   LogLevel::Error);
        return false;
    }
    circle = collider.get();
    score = points.get();
    shots = &objects.shotTable<ProjectileController>();
    spawners.clear();
    for (const auto& object : objects.objects) {
        if (!(object->flags & ObjectFlag::Spawner))
            continue;
        if (const auto spawner = object->getComponent<SpawnerController>())
            spawners.push_back(spawner.get());
    }
    return true;
}

int GrazeComponent::worth() const
{
    bool ramps = false;
    for (const SpawnerController* spawner : spawners) {
        if (spawner->timing.rampTime <= 0.f)
            continue;
        ramps = true;
        if (!spawner->rampDone())
            return points;
    }
    return ramps ? 2 * points : points;
}

void GrazeComponent::update(float)
{
    if (!shots || circle->muted || playerId < 0 || playerId >= 8)
        return;
    const auto bit = static_cast<std::uint8_t>(1u << playerId);
    const bool versus = SettingsManager::instance()->versus;
    const sf::Vector2f ship = circle->position + sf::Vector2f(circle->radius, circle->radius);
    for (const GameObjectManager::PooledShot& shot : *shots) {
        if (!shot.bullet->isActive() || !shot.projectile)
            continue;
        auto& projectile = *static_cast<ProjectileController*>(shot.projectile);
        if (!projectile.circle || (projectile.owned() && (projectile.owner == playerId || !versus)))
            continue;
        const CircleCollisionComponent& bullet = *projectile.circle;
        const sf::Vector2f offset = bullet.position + sf::Vector2f(bullet.radius, bullet.radius) - ship;
        // The hit distance of the physics' test, plus the margin.
        const float ring = std::sqrt(circle->radius * circle->radius + bullet.radius * bullet.radius) + margin;
        const bool inside = offset.x * offset.x + offset.y * offset.y < ring * ring;
        if (inside) {
            projectile.grazeInside |= bit;
            continue;
        }
        if (!(projectile.grazeInside & bit))
            continue;
        projectile.grazeInside = static_cast<std::uint8_t>(projectile.grazeInside & ~bit);
        if (projectile.grazeScored & bit)
            continue;
        projectile.grazeScored |= bit;
        score->bonus += worth();
        ++score->grazes;
        recent[grazed % recentCount] = ship + offset;
        ++grazed;
    }
}
