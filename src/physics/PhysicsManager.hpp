#pragma once

#include "physics/CollisionData.hpp"

#include <memory>
#include <vector>

class RigidBodyComponent;

// Owns every rigid body and advances them: detect, resolve, integrate.
class PhysicsManager {
public:
    static PhysicsManager* instance();

    // One step of dt seconds: clear contacts, detect, resolve, integrate.
    void step(float dt);

    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;  // registration order
    std::vector<std::shared_ptr<CollisionData>> contacts;     // found by the last step
    float accumulatedTime = 0.f;                              // seconds owed, driven by the frame loop
};
