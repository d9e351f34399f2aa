/*
 * Hands the base class a circle as a corner and a radius.
 */
#include "physics/CircleCollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

// The corner is the object's position itself, so the centre starts one radius right and down.
CircleCollisionComponent::CircleCollisionComponent(bool muted, std::shared_ptr<GameObject> gameObject,
                                                   std::shared_ptr<RigidBodyComponent> body, float radius)
    : CollisionComponent(Shape::Circle, muted, gameObject, std::move(body), gameObject->getPosition(), {radius, 0.f})
{
}
