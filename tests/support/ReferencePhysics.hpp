#pragma once

#include <memory>
#include <vector>

class RigidBodyComponent;
struct CollisionData;

// The physics step written out the plain way, every pair of bodies tested in
// list order with no shortcut: the oracle the game's PhysicsManager::step is
// compared with, bit for bit, and the baseline of the benchmarks. It keeps the
// game's own rules for the cases the step leaves open (a mass of 0 is an
// immovable body, a collider of the wrong shape is not tested).
//
// Works on any body list, so a test can run it on a second copy of a scene
// while the game's step runs on the first. Nothing here depends on GoogleTest.
class ReferencePhysics {
public:
    // One step of dt seconds: clear contacts, detect, resolve, integrate,
    // damping every velocity by `damping` (0.95, the factor of a step of
    // 1/60 s; a step of another length passes PhysicsManager::dampingFor).
    // The contact log tells contacts apart by PhysicsManager::stepCount; the
    // reference runs in lockstep right after the game's step and leaves the
    // count alone, so both log the same contacts.
    static void step(std::vector<std::shared_ptr<RigidBodyComponent>>& bodies,
                     std::vector<std::shared_ptr<CollisionData>>& contacts, float dt, float damping = 0.95f);
};
