/*
 * Gives each object's body its slot in the physics manager's arrays, taken on construction and
 * handed back on destruction, with all motion state read and written there by handle. Collision
 * detection reports hits to the body, which logs new contacts and switches off players struck by
 * bullets.
 */
#include "physics/RigidBodyComponent.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <limits>
#include <utility>

// Members are initialised in declaration order and handle comes before store, so the slot has to
// be fetched through instance().
RigidBodyComponent::RigidBodyComponent(std::shared_ptr<GameObject> gameObject, float bounciness, float mass)
    : Component(std::move(gameObject))
    , handle(PhysicsManager::instance()->makeBody(bounciness, mass))
    , soleCollider(CollisionComponent::noHandle)
    , store(*PhysicsManager::instance())
{
}

RigidBodyComponent::~RigidBodyComponent()
{
    // Ends only this body's own watch; one held by another body of the same object stays.
    if (gameObject && gameObject->activityWatcher == this)
        gameObject->activityWatcher = nullptr;
    store.freeBody(handle);
}

void RigidBodyComponent::activeChanged(bool active)
{
    if (registry)
        registry->activityChanged(*this, active);
}

void RigidBodyComponent::update(float)
{
    store.placeColliders(*this, gameObject->getPosition());
}

void RigidBodyComponent::respawn()
{
    // Placed from the spawn point itself, so the object need not have been moved back first.
    store.placeColliders(*this, gameObject->spawnPosition);
    clearForces();
    clearStepForces();
    setAcceleration({0.f, 0.f});
    setVelocity({0.f, 0.f});
    untouchable = false;
}

void RigidBodyComponent::addForce(sf::Vector2f force)
{
    store.forceSums[handle] += force;
    ++store.forceCounts[handle];
}

void RigidBodyComponent::clearForces()
{
    store.forceSums[handle] = {0.f, 0.f};
    store.forceCounts[handle] = 0;
}

void RigidBodyComponent::addStepForce(sf::Vector2f force)
{
    store.stepForceLists[handle].push_back(force);
}

void RigidBodyComponent::clearStepForces()
{
    store.stepForceLists[handle].clear();
}

void RigidBodyComponent::reserveStepForces(std::size_t count)
{
    store.stepForceLists[handle].reserve(count);
}

void RigidBodyComponent::release()
{
    colliders.clear();
    // Freed collider slots are reused, so a kept handle could come to name another body's
    // collider.
    soleCollider = CollisionComponent::noHandle;
}

bool RigidBodyComponent::contactBegins(const RigidBodyComponent* other, std::uint64_t step)
{
    RecentContact* oldest = &recentContacts[0];
    for (RecentContact& contact : recentContacts) {
        if (contact.other == other) {
            // The same step again (another pair of colliders) or the next one.
            const bool lasting = contact.step == step || contact.step + 1 == step;
            // Updated only after the comparison above: last touched in step 7, a touch in step 8
            // is lasting, but one in step 9 without it is new.
            contact.step = step;
            return !lasting;
        }
        // Unused entries hold step 0, so they give way before contacts of later steps.
        if (contact.step < oldest->step)
            oldest = &contact;
    }
    *oldest = {other, step};
    return true;
}

void RigidBodyComponent::onCollision(const std::shared_ptr<RigidBodyComponent>& other)
{
    GameObject& self = *gameObject;
    GameObject& that = *other->gameObject;
    if (contactBegins(other.get(), PhysicsManager::instance()->stepCount))
        Debug::log<RigidBodyComponent>("Collision between " + self.name + " and " + that.name, LogLevel::Info);

    // A bullet takes a player out of the match, unless it passes through an
    // untouchable one; the bullet flies on.
    if ((self.flags & ObjectFlag::Player) && (that.flags & ObjectFlag::Bullet)) {
        // Both branches read the player's flag, whichever body is told.
        if (!untouchable)
            self.setActive(false);
    } else if ((self.flags & ObjectFlag::Bullet) && (that.flags & ObjectFlag::Player)) {
        if (!other->untouchable)
            that.setActive(false);
    }
}
