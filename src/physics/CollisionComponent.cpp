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
    store.freeCollider(handle);
}

void CollisionComponent::setPosition(sf::Vector2f point)
{
    store.colliderPositions[handle] = point + store.colliderOffsets[handle];
}

void CollisionComponent::move(sf::Vector2f delta)
{
    store.colliderPositions[handle] += delta;
}

void CollisionComponent::release()
{
    body.reset();
}

sf::Vector2f CollisionComponent::position() const
{
    return store.colliderPositions[handle];
}

sf::Vector2f CollisionComponent::offset() const
{
    return store.colliderOffsets[handle];
}

void CollisionComponent::setOffset(sf::Vector2f value)
{
    store.colliderOffsets[handle] = value;
}

bool CollisionComponent::muted() const
{
    return store.colliderMutes[handle] != 0;
}

void CollisionComponent::setMuted(bool value)
{
    store.colliderMutes[handle] = value ? 1 : 0;
}
