#pragma once

#include "objects/Component.hpp"
#include "physics/PhysicsManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CollisionComponent;

// Mass, forces and velocity of one object; owns the object's colliders and
// keeps them on the object's position. Units: pixels, seconds.
//
// A handle: the state lives in the physics manager's flat arrays, in the
// slot `handle` names for the body's whole life, so the step reads it from
// contiguous memory; everything else reads and writes it through here.
class RigidBodyComponent : public Component {
public:
    // inverseMass is 1 / mass, or +infinity for a mass of exactly 0.
    RigidBodyComponent(std::shared_ptr<GameObject> gameObject, float bounciness, float mass);
    // Stops watching the object's active switch and gives the slot back.
    ~RigidBodyComponent() override;
    RigidBodyComponent(const RigidBodyComponent&) = delete;
    RigidBodyComponent& operator=(const RigidBodyComponent&) = delete;

    // Places every collider at the object's position (plus its offset).
    void update(float deltaTime) override;
    // Puts the colliders on the spawn position and brings the body to rest.
    void respawn() override;
    // Lets go of the colliders, which hold this body.
    void release() override;
    // Passes the object's new active state on to the physics that indexed this body.
    void activeChanged(bool active) override;

    // Called by collision detection with the other body of a hit. The hit is
    // logged when the contact begins: a pair that already touched in the
    // previous physics step (PhysicsManager::stepCount) is not logged again.
    void onCollision(const std::shared_ptr<RigidBodyComponent>& other);

    sf::Vector2f velocity() const { return store.velocities[handle]; }  // pixels per second
    void setVelocity(sf::Vector2f value) { store.velocities[handle] = value; }
    // The last step's, from its forces; set only to bring a body to rest.
    sf::Vector2f acceleration() const { return store.accelerations[handle]; }
    void setAcceleration(sf::Vector2f value) { store.accelerations[handle] = value; }
    // Persistent forces, summed in the order they are added and applied
    // every step until cleared.
    void addForce(sf::Vector2f force);
    void clearForces();
    sf::Vector2f forceSum() const { return store.forceSums[handle]; }
    std::size_t forceCount() const { return store.forceCounts[handle]; }
    // Forces for the next step only, added after the persistent ones in this
    // order; the step empties the list.
    void addStepForce(sf::Vector2f force);
    void clearStepForces();
    void reserveStepForces(std::size_t count);
    const std::vector<sf::Vector2f>& stepForces() const { return store.stepForceLists[handle]; }
    float bounciness() const { return store.bouncinesses[handle]; }
    float mass() const { return store.masses[handle]; }
    float inverseMass() const { return store.inverseMasses[handle]; }
    // A player's body that bullets pass through (a ship shielded or in the
    // first moments of a dash): the touch is logged, nothing else happens.
    bool untouchable = false;

    std::vector<std::shared_ptr<CollisionComponent>> colliders;

    // The body's slot in the physics manager's arrays, fixed for its life.
    const std::uint32_t handle;
    // Set by the physics manager when it indexes its body list: where this
    // body's activity is kept. Its own, not to be set elsewhere.
    PhysicsManager* registry = nullptr;
    std::size_t registrySlot = 0;
    // Also set when indexed: the handle of the body's one collider when it has
    // exactly one (CollisionComponent::noHandle otherwise), so placing it
    // needs no walk of the list: the list is fixed once the body is
    // registered. Its own, not to be set elsewhere.
    std::uint32_t soleCollider;

private:
    PhysicsManager& store;

    // The bodies this one touched lately, with the step of the last touch;
    // a few, so a player in a corner of two walls logs each wall once.
    struct RecentContact {
        const RigidBodyComponent* other = nullptr;
        std::uint64_t step = 0;
    };
    std::array<RecentContact, 4> recentContacts{};
    // Records a touch of `other` in `step`; true when it is a new contact.
    bool contactBegins(const RigidBodyComponent* other, std::uint64_t step);
};
