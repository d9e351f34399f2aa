#include "objects/ControllerComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

ControllerComponent::ControllerComponent(std::shared_ptr<GameObject> gameObject, sf::Vector2f direction, float speed)
    : Component(std::move(gameObject))
    , direction(direction)
    , speed(speed)
{
}

bool ControllerComponent::init()
{
    rigidBody = gameObject->getComponent<RigidBodyComponent>();
    return true;
}
