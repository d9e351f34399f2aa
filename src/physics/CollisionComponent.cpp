/*
 * Claims a slot in the physics manager at construction, places the collider through it, and
 * returns it at destruction.
 */
#include "physics/CollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

CollisionComponent::CollisionComponent(Shape shape, bool muted, std::shared_ptr<GameObject> gameObject,
                                       std::shared_ptr<RigidBodyComponent> body, sf::Vector2f corner,
                                       sf::Vector2f extent)
    : Component(std::move(gameObject))
    , body(std::move(body))
    , shape(shape)
    , handle(PhysicsManager::instance()->makeCollider(corner, extent, muted))
    , store(*PhysicsManager::instance())
{
}

CollisionComponent::~CollisionComponent()
{
    // The next collider made may reuse this slot, so no copy of the handle may outlive this.
    store.freeCollider(handle);
}

void CollisionComponent::setPosition(sf::Vector2f point)
{
    // Replaces the corner: point (10, 5) with offset (2, 0) stores (12, 5).
    store.colliderPositions[handle] = point + store.colliderOffsets[handle];
}

void CollisionComponent::move(sf::Vector2f delta)
{
    store.colliderPositions[handle] += delta;
}

void CollisionComponent::release()
{
    // Breaks the ownership cycle with the body; the slot stays claimed until destruction.
    body.reset();
}
