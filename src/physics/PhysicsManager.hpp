#pragma once

#include "physics/CollisionData.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class BoxCollisionComponent;
class CircleCollisionComponent;
class GameObject;
class RigidBodyComponent;

// Owns every rigid body and advances them: detect, resolve, integrate.
//
// Pairs are taken in list order (A before B), but only pairs that can meet
// are looked at: every test needs a player on one side, so a row A without
// the player bit only visits the later bodies that have it. The result is
// the same as testing every pair.
//
// A move never carries the centre of a player's circle into a blocker's box:
// a move that would is cut short where the circle meets the box's face, and
// the body loses its speed into that face (see stopAtBlockers). Moves that
// keep the centre out of every box are left exactly as they are.
class PhysicsManager {
public:
    static PhysicsManager* instance();

    // One step of dt seconds: clear contacts, detect, resolve, integrate.
    void step(float dt);
    // Releases every body and its object (see GameObject::release), which
    // also lets go of the colliders, and empties the lists and the time owed.
    void clear();

    // Drops the bodies of these objects (a map being unloaded) and the
    // contacts of the last step, without releasing them.
    void remove(const std::unordered_set<const GameObject*>& gone);

    std::vector<std::shared_ptr<RigidBodyComponent>> bodies;  // registration order
    std::vector<std::shared_ptr<CollisionData>> contacts;     // found by the last step
    float accumulatedTime = 0.f;                              // seconds owed, driven by the frame loop
    // Steps taken so far; contacts are told apart by it (the contact log
    // names a contact once, not at every step it lasts).
    std::uint64_t stepCount = 0;

private:
    void indexBodies();
    void detect();
    // One pair whose B is active; tA and tB are the two objects' flags.
    void testPair(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA,
                  const std::shared_ptr<RigidBodyComponent>& bodyB, int tB);
    // The later players of a row whose body has exactly one collider, a circle.
    void circleRow(const std::shared_ptr<RigidBodyComponent>& bodyA, int tA, const CircleCollisionComponent& circleA,
                   std::size_t firstPlayer);
    void resolve();
    void integrate(float dt);
    // The part of `delta` that a player body (flags, its one circle) can move
    // before its centre would enter a blocker's box; when cut short, the
    // body's velocity into that box's face is taken out as a contact would.
    sf::Vector2f stopAtBlockers(RigidBodyComponent& body, int flags, const CircleCollisionComponent& circle,
                                sf::Vector2f delta) const;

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

    // Every unmuted box of a body with the blocker bit, in list order, also
    // rebuilt every step: what a player's move is checked against.
    struct BlockerBox {
        const RigidBodyComponent* body;
        const GameObject* object;
        int flags;
        const BoxCollisionComponent* box;
    };
    std::vector<BlockerBox> blockerBoxes;
};
