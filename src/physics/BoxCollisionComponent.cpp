#include "physics/BoxCollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

BoxCollisionComponent::BoxCollisionComponent(bool muted, float width, float height,
                                             std::shared_ptr<GameObject> gameObject,
                                             std::shared_ptr<RigidBodyComponent> body)
    : CollisionComponent(muted, std::move(gameObject), std::move(body))
    , size(width, height)
{
    shape = Shape::Box;
    position = this->gameObject->getPosition() - sf::Vector2f(width / 2.f, height / 2.f);
}

void BoxCollisionComponent::setPosition(sf::Vector2f point)
{
    position = point + offset;
}

void BoxCollisionComponent::move(sf::Vector2f delta)
{
    position += delta;
}
