#include "gameplay/ProjectileController.hpp"

#include "core/Debug.hpp"
#include "gameplay/VectorMath.hpp"
#include "objects/GameObject.hpp"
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
    const sf::Vector2f velocity = rigidBody->velocity();
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y))
        rigidBody->setVelocity({0.f, 0.f});
    rigidBody->clearForces();
    rigidBody->addForce(direction * speed);
    return true;
}

void ProjectileController::update(float)
{
    // The edges themselves are still inside the field.
    const sf::Vector2f p = gameObject->getPosition();
    if (p.x < 0.f || p.x > bounds.x || p.y < 0.f || p.y > bounds.y)
        gameObject->setActive(false);
}
