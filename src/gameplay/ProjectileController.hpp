#pragma once

#include "objects/ControllerComponent.hpp"

#include <cstdint>

class CircleCollisionComponent;

// Drives a bullet: a launch sets its constant force; leaving the field retires
// it. A bullet turned back by a ship's deflect belongs to that player until a
// spawner launches it again.
class ProjectileController : public ControllerComponent {
public:
    ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                         sf::Vector2f bounds);

    // Runs the base init, then makes room for the one persistent force a
    // launch sets, so a bullet's first launch during play allocates nothing.
    // Fails without a rigid body on the object; finds the bullet's circle.
    bool init() override;
    // Replaces the body's persistent force with normalize(x, y) * speed; only
    // after a successful init. A course that is not finite (NaN, infinite, or
    // too long to normalize) changes nothing and gives false; a velocity
    // that is not finite is reset to 0 first, so a launched bullet always
    // moves on finite numbers.
    // A launch also makes the bullet a spawner's again: no owner, no grazes.
    bool launch(float x, float y);
    // Turns the bullet onto `newVelocity` (pixels per second) with a force of
    // `forceFactor` times a launch's along it, and gives it to player
    // `player`. Its circle is muted, so the physics no longer lets it hit
    // anyone: what an owned bullet does to a ship is the game's rules (see
    // DeflectComponent). A velocity that is zero or not finite changes nothing.
    void deflect(sf::Vector2f newVelocity, float forceFactor, int player);
    bool owned() const { return owner != noOwner; }
    // Retires the bullet once it is outside [0, bounds] on either axis.
    void update(float deltaTime) override;

    sf::Vector2f bounds;  // far corner of the field; the near one is (0, 0)

    static constexpr int noOwner = -1;
    int owner = noOwner;  // PlayerID of the player who deflected it last
    // One bit per PlayerID: the ships whose graze ring the bullet is in, and
    // the ships it has already scored a graze for since its launch.
    std::uint8_t grazeInside = 0;
    std::uint8_t grazeScored = 0;
    CircleCollisionComponent* circle = nullptr;  // the bullet's collider, found by init
};
