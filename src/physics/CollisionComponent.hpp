#pragma once

#include "objects/Component.hpp"
#include "physics/PhysicsManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <memory>

class RigidBodyComponent;

// A collider attached to a body. A muted collider is tested but produces
// neither a contact nor a callback.
//
// A handle: the geometry (stored corner, offset, extent) and the muting live
// in the physics manager's flat arrays, in the slot `handle` names for the
// collider's whole life, so the step reads them from contiguous memory;
// everything else reads and writes them through here.
class CollisionComponent : public Component {
public:
    // The concrete shape, fixed by the subclass, so the physics step can pick
    // its test without casting every pair.
    enum class Shape : unsigned char { Box, Circle };

    // Gives the slot back.
    ~CollisionComponent() override;
    CollisionComponent(const CollisionComponent&) = delete;
    CollisionComponent& operator=(const CollisionComponent&) = delete;

    // Places the collider at point + offset.
    virtual void setPosition(sf::Vector2f point);
    // Moves the collider by delta.
    virtual void move(sf::Vector2f delta);
    // Lets go of the body, which holds this collider.
    void release() override;
    // The body places its colliders; a collider has nothing of its own to do
    // each frame, so the update pass passes it by.
    bool updatesEachFrame() const override { return false; }

    // The stored corner: a box's top-left corner, the top-left corner of a
    // circle's bounding square.
    sf::Vector2f position() const { return store.colliderPositions[handle]; }
    sf::Vector2f offset() const { return store.colliderOffsets[handle]; }
    void setOffset(sf::Vector2f value) { store.colliderOffsets[handle] = value; }
    bool muted() const { return store.colliderMutes[handle] != 0; }
    void setMuted(bool value) { store.colliderMutes[handle] = value ? 1 : 0; }

    std::shared_ptr<RigidBodyComponent> body;
    const Shape shape;
    // The collider's slot in the physics manager's arrays, fixed for its life.
    const std::uint32_t handle;
    static constexpr std::uint32_t noHandle = PhysicsManager::noCollider;

protected:
    // `corner` is the stored position to start with; `extent` a box's size,
    // or a circle's radius in x.
    CollisionComponent(Shape shape, bool muted, std::shared_ptr<GameObject> gameObject,
                       std::shared_ptr<RigidBodyComponent> body, sf::Vector2f corner, sf::Vector2f extent);
    PhysicsManager& store;
};
