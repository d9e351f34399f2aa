#pragma once

#include "physics/CollisionData.hpp"

#include <cstddef>
#include <memory>
#include <vector>

class RigidBodyComponent;

// Owns every rigid body and advances them: detect, resolve, integrate.
//
// Pairs are taken in list order (A before B), but only pairs that can meet
// are looked at: every test needs a player on one side, so a row A without
// the player bit only visits the later bodies that have it. The result is
// the same as testing every pair.
class PhysicsManager {
public:
    static PhysicsManager* instance();

    // One step of dt seconds: clear contacts, detect, resolve, integrate.
    void step(float dt);

    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;  // registration order
    std::vector<std::shared_ptr<CollisionData>> contacts;     // found by the last step
    float accumulatedTime = 0.f;                              // seconds owed, driven by the frame loop

private:
    void findPlayerBodies();
    void detect();
    void testPair(const std::shared_ptr<RigidBodyComponent>& bodyA, const std::shared_ptr<RigidBodyComponent>& bodyB);
    void resolve();
    void integrate(float dt);

    // Indices into bodies of those whose object has the player bit, ascending.
    // Rebuilt at the start of every step: the list is public and may have
    // been refilled since the last one. Its capacity is kept.
    std::vector<std::size_t> playerBodies;
};
