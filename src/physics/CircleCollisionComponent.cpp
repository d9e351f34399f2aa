#include "physics/CircleCollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

CircleCollisionComponent::CircleCollisionComponent(bool muted, std::shared_ptr<GameObject> gameObject,
                                                   std::shared_ptr<RigidBodyComponent> body, float radius)
    : CollisionComponent(muted, std::move(gameObject), std::move(body))
    , radius(radius)
{
    shape = Shape::Circle;
    position = this->gameObject->getPosition();
}

void CircleCollisionComponent::setPosition(sf::Vector2f point)
{
    position = point + offset;
}

void CircleCollisionComponent::move(sf::Vector2f delta)
{
    position += delta;
}
