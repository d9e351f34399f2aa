#pragma once

#include "physics/CollisionComponent.hpp"

// Circle whose stored position is the top-left corner of its bounding square.
class CircleCollisionComponent : public CollisionComponent {
public:
    CircleCollisionComponent(bool muted, std::shared_ptr<GameObject> gameObject,
                             std::shared_ptr<RigidBodyComponent> body, float radius);

    float radius() const { return store.colliderExtents[handle].x; }
    void setRadius(float value) { store.colliderExtents[handle].x = value; }
};
