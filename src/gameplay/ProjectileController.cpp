#include "gameplay/ProjectileController.hpp"

#include "core/Debug.hpp"
#include "gameplay/VectorMath.hpp"
#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <cassert>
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
    return true;
}

void ProjectileController::launch(float x, float y)
{
    direction = normalize({x, y});
    // The velocity is kept: the new force bends an old bullet onto its new course.
    assert(rigidBody && "ProjectileController::launch before a successful init");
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
