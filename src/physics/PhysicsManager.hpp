#pragma once

#include "physics/CollisionData.hpp"

#include <cstddef>
#include <memory>
#include <vector>

class CircleCollisionComponent;
class GameObject;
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
    // Releases every body and its object (see GameObject::release), which
    // also lets go of the colliders, and empties the lists and the time owed.
    void clear();

    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;  // registration order
    std::vector<std::shared_ptr<CollisionData>> contacts;     // found by the last step
    float accumulatedTime = 0.f;                              // seconds owed, driven by the frame loop

private:
    void findPlayerBodies();
    void detect();
    // One pair whose B is active; tA and tB are the two objects' flags.
    void testPair(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA,
                  const std::shared_ptr<RigidBodyComponent>& bodyB, int tB);
    // The later players of a row whose body has exactly one collider, a circle.
    void circleRow(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA, const CircleCollisionComponent& circleA,
                   std::size_t firstPlayer);
    void resolve();
    void integrate(float dt);

    // The bodies whose object has the player bit, in list order. Rebuilt at
    // the start of every step: the list is public and may have grown or been
    // refilled since the last one. Its capacity is kept.
    struct PlayerBody {
        std::size_t index;  // into bodies
        const GameObject* object;
        int flags;
        const CircleCollisionComponent* circle;  // its one collider, when that is a circle
    };
    std::vector<PlayerBody> playerBodies;
};
