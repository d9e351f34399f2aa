#pragma once

#include "physics/CollisionComponent.hpp"

// Axis-aligned box spanning [position, position + size]. Starts centred on its
// object; every later placement puts its top-left corner on the object.
class BoxCollisionComponent : public CollisionComponent {
public:
    BoxCollisionComponent(bool muted, float width, float height, std::shared_ptr<GameObject> gameObject,
                          std::shared_ptr<RigidBodyComponent> body);

    sf::Vector2f size() const { return store.colliderExtents[handle]; }  // width, height
    void setSize(sf::Vector2f value) { store.colliderExtents[handle] = value; }
};
