/*
 * Turns a width and height into the corner and extent the base class stores.
 */
#include "physics/BoxCollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

// gameObject is copied, not moved, because the corner still reads it: (100, 50) with 40 by 20
// gives (80, 40).
BoxCollisionComponent::BoxCollisionComponent(bool muted, float width, float height,
                                             std::shared_ptr<GameObject> gameObject,
                                             std::shared_ptr<RigidBodyComponent> body)
    : CollisionComponent(Shape::Box, muted, gameObject, std::move(body),
                         gameObject->getPosition() - sf::Vector2f(width / 2.f, height / 2.f), {width, height})
{
}
