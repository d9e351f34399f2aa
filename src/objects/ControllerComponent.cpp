/*
 * Passes the owner to Component and keeps direction and speed as given; rigidBody starts null.
 */
#include "objects/ControllerComponent.hpp"

#include "objects/GameObject.hpp"

#include <utility>

ControllerComponent::ControllerComponent(std::shared_ptr<GameObject> gameObject, sf::Vector2f direction, float speed)
    : Component(std::move(gameObject))
    , direction(direction)
    , speed(speed)
{
}
