#include "gameplay/ProjectileController.hpp"

#include "core/Debug.hpp"
#include "gameplay/VectorMath.hpp"
#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <cassert>
#include <cmath>
#include <utility>

ProjectileController::ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                                           sf::Vector2f bounds)
    : ControllerComponent(std::move(gameObject), direction, speed)
    , bounds(bounds)
{
}

bool ProjectileController::init()
{
    rigidBody = gameObject->getComponent<RigidBodyComponent>();
    if (!rigidBody) {
        Debug::log<ProjectileController>(gameObject->name + " has no RigidBodyComponent to launch; add one before init",
                                         LogLevel::Error);
        return false;
    }
    rigidBody->forces.reserve(1);
    if (const auto collider = gameObject->getComponent<CircleCollisionComponent>())
        circle = collider.get();
    return true;
}

bool ProjectileController::launch(float x, float y)
{
    const sf::Vector2f course = normalize({x, y});
    if (!std::isfinite(course.x) || !std::isfinite(course.y))
        return false;
    direction = course;
    // The velocity is kept: the new force bends an old bullet onto its new
    // course. One that is not finite any more could never be bent back.
    assert(rigidBody && "ProjectileController::launch before a successful init");
    if (!std::isfinite(rigidBody->velocity.x) || !std::isfinite(rigidBody->velocity.y))
        rigidBody->velocity = {0.f, 0.f};
    rigidBody->forces.clear();
    rigidBody->forces.push_back(direction * speed);
    grazeInside = 0;
    grazeScored = 0;
    if (owner != noOwner) {
        owner = noOwner;
        if (circle)
            circle->muted = false;
    }
    return true;
}

void ProjectileController::deflect(sf::Vector2f newVelocity, float forceFactor, int player)
{
    const float length = std::sqrt(newVelocity.x * newVelocity.x + newVelocity.y * newVelocity.y);
    if (!(length > 0.f) || !std::isfinite(length))
        return;
    assert(rigidBody && "ProjectileController::deflect before a successful init");
    direction = newVelocity / length;
    rigidBody->velocity = newVelocity;
    rigidBody->forces.clear();
    rigidBody->forces.push_back(direction * (speed * forceFactor));
    owner = player;
    if (circle)
        circle->muted = true;
}

void ProjectileController::update(float)
{
    // The edges themselves are still inside the field.
    const sf::Vector2f p = gameObject->getPosition();
    if (p.x < 0.f || p.x > bounds.x || p.y < 0.f || p.y > bounds.y)
        gameObject->setActive(false);
}
