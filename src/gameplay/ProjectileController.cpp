#include "gameplay/ProjectileController.hpp"

#include "gameplay/VectorMath.hpp"
#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

ProjectileController::ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                                           sf::Vector2f bounds)
    : ControllerComponent(std::move(gameObject), direction, speed)
    , bounds(bounds)
{
}

bool ProjectileController::init()
{
    const bool result = ControllerComponent::init();
    if (rigidBody)
        rigidBody->forces.reserve(1);
    return result;
}

void ProjectileController::launch(float x, float y)
{
    direction = normalize({x, y});
    // The velocity is kept: the new force bends an old bullet onto its new course.
    if (!rigidBody)
        return;
    rigidBody->forces.clear();
    rigidBody->forces.push_back(direction * speed);
}

void ProjectileController::update(float)
{
    // The edges themselves are still inside the field.
    const sf::Vector2f p = gameObject->getPosition();
    if (p.x < 0.f || p.x > bounds.x || p.y < 0.f || p.y > bounds.y)
        gameObject->setActive(false);
}
