/*
 * Lets a ship turn nearby bullets for a short window after a press. One clock, the time since the
 * last press, drives both the window and the cooldown shown to the player. Reach is tested at the
 * press itself and again on each update while the window is open, so bullets arriving late are
 * caught as well. Each turned bullet is handed this player's id, added to the score and remembered
 * by position. Until init succeeds, presses are refused and no bullets are scanned.
 */
#include "gameplay/DeflectComponent.hpp"

#include "core/Debug.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <algorithm>
#include <utility>

DeflectComponent::DeflectComponent(std::shared_ptr<GameObject> gameObject, int playerId)
    : Component(std::move(gameObject))
    , playerId(playerId)
    , objects(*GameObjectManager::instance())
{
}

bool DeflectComponent::init()
{
    const auto collider = gameObject->getComponent<CircleCollisionComponent>();
    const auto points = gameObject->getComponent<ScoreComponent>();
    if (!collider || !points) {
        Debug::log<DeflectComponent>(gameObject->name
                                         + " needs a CircleCollisionComponent and a ScoreComponent to deflect; "
                                           "the factory adds both to every player",
                                     LogLevel::Error);
        return false;
    }
    circle = collider.get();
    score = points.get();
    radius = radiusFactor * circle->radius();
    shots = &objects.shotTable<ProjectileController>();
    return true;
}

void DeflectComponent::respawn()
{
    // A large value stands for no recent press, so one made before the respawn no longer counts.
    sincePress = 1000.f;
}

void DeflectComponent::update(float deltaTime)
{
    sincePress += deltaTime;
    if (open())
        turnBulletsInReach();
}

bool DeflectComponent::press()
{
    if (!ready() || !circle)
        return false;
    sincePress = 0.f;
    // The press comes before the frame's physics step: a bullet about to hit
    // is turned before it can.
    turnBulletsInReach();
    return true;
}

float DeflectComponent::cooldownFill() const
{
    // Stays full while the window is open, drops to 0 as it closes, then climbs: halfway through
    // the cooldown it is 0.5.
    if (sincePress < window)
        return 1.f;
    return std::clamp((sincePress - window) / cooldown, 0.f, 1.f);
}

// Mirrors the velocity about the line from ship to bullet, then scales it. With velocity (0, 100)
// and offset (0, -20), towards is -2000 / 400 = -5, so the result is (0, -100) before speedUp. A
// bullet already moving away keeps its course, and one exactly on the ship's centre, where no
// direction exists, goes straight back.
sf::Vector2f DeflectComponent::turned(sf::Vector2f velocity, sf::Vector2f offset)
{
    const float lengthSquared = offset.x * offset.x + offset.y * offset.y;
    if (!(lengthSquared > 0.f))
        return -velocity * speedUp;
    const float towards = (velocity.x * offset.x + velocity.y * offset.y) / lengthSquared;
    sf::Vector2f result = velocity;
    if (towards < 0.f)
        result -= offset * (2.f * towards);
    return result * speedUp;
}

sf::Vector2f DeflectComponent::centre() const
{
    return circle->position() + sf::Vector2f(circle->radius(), circle->radius());
}

void DeflectComponent::turnBulletsInReach()
{
    if (!shots)
        return;
    const sf::Vector2f ship = centre();
    const float reachSquared = radius * radius;
    for (const GameObjectManager::PooledShot& shot : *shots) {
        if (!GameObject::activeAt(shot.id) || !shot.projectile)
            continue;
        auto& projectile = *static_cast<ProjectileController*>(shot.projectile);
        if (projectile.owner == playerId || !projectile.circle || !projectile.rigidBody)
            continue;
        const CircleCollisionComponent& bullet = *projectile.circle;
        const sf::Vector2f offset = bullet.position() + sf::Vector2f(bullet.radius(), bullet.radius()) - ship;
        // Measures to the bullet's centre, so one whose rim alone is within reach is left.
        if (offset.x * offset.x + offset.y * offset.y > reachSquared)
            continue;
        // A bullet launched from rest has no speed yet: its course is its force's.
        sf::Vector2f velocity = projectile.rigidBody->velocity();
        if (velocity.x * velocity.x + velocity.y * velocity.y < 1.f)
            velocity = projectile.direction;
        projectile.deflect(turned(velocity, offset), speedUp, playerId);
        // Used as a ring: once full, the newest position overwrites the oldest.
        recent[deflected % recentCount] = ship + offset;
        ++deflected;
        ++score->deflects;
    }
}
