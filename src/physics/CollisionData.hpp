#pragma once

#include <SFML/System/Vector2.hpp>

#include <memory>

class RigidBodyComponent;

// One contact between two bodies; the normal points from B's collider to A's.
struct CollisionData {
    std::shared_ptr<RigidBodyComponent> bodyA;  // earlier in the body list
    std::shared_ptr<RigidBodyComponent> bodyB;
    float penetration = 0.f;
    sf::Vector2f normal;  // (±1, 0) or (0, ±1)
};
