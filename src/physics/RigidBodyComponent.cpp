#include "physics/RigidBodyComponent.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <limits>
#include <utility>

RigidBodyComponent::RigidBodyComponent(std::shared_ptr<GameObject> gameObject, float bounciness, float mass)
    : Component(std::move(gameObject))
    , acceleration(0.f, 0.f)
    , velocity(0.f, 0.f)
    , bounciness(bounciness)
    , mass(mass)
    , inverseMass(mass == 0.f ? std::numeric_limits<float>::infinity() : 1.f / mass)
{
}

RigidBodyComponent::~RigidBodyComponent()
{
    if (gameObject && gameObject->activityWatcher == this)
        gameObject->activityWatcher = nullptr;
}

void RigidBodyComponent::activeChanged(bool active)
{
    if (registry)
        registry->activityChanged(*this, active);
}

void RigidBodyComponent::update(float)
{
    const sf::Vector2f position = gameObject->getPosition();
    for (const auto& collider : colliders)
        collider->setPosition(position);
}

void RigidBodyComponent::respawn()
{
    for (const auto& collider : colliders)
        collider->setPosition(gameObject->spawnPosition);
    forces.clear();
    stepForces.clear();
    acceleration = {0.f, 0.f};
    velocity = {0.f, 0.f};
    untouchable = false;
}

void RigidBodyComponent::release()
{
    colliders.clear();
}

bool RigidBodyComponent::contactBegins(const RigidBodyComponent* other, std::uint64_t step)
{
    RecentContact* oldest = &recentContacts[0];
    for (RecentContact& contact : recentContacts) {
        if (contact.other == other) {
            // The same step again (another pair of colliders) or the next one.
            const bool lasting = contact.step == step || contact.step + 1 == step;
            contact.step = step;
            return !lasting;
        }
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
        if (!untouchable)
            self.setActive(false);
    } else if ((self.flags & ObjectFlag::Bullet) && (that.flags & ObjectFlag::Player)) {
        if (!other->untouchable)
            that.setActive(false);
    }
}
