#pragma once

#include "objects/ControllerComponent.hpp"

// Drives a bullet: a launch sets its constant force; leaving the field retires it.
class ProjectileController : public ControllerComponent {
public:
    ProjectileController(std::shared_ptr<GameObject> gameObject, float speed, sf::Vector2f direction,
                         sf::Vector2f bounds);

    // Runs the base init, then makes room for the one persistent force a
    // launch sets, so a bullet's first launch during play allocates nothing.
    // Fails without a rigid body on the object.
    bool init() override;
    // Replaces the body's persistent force with normalize(x, y) * speed; only
    // after a successful init. A course that is not finite (NaN, infinite, or
    // too long to normalize) changes nothing and gives false; a velocity
    // that is not finite is reset to 0 first, so a launched bullet always
    // moves on finite numbers.
    bool launch(float x, float y);
    // Retires the bullet once it is outside [0, bounds] on either axis.
    void update(float deltaTime) override;

    sf::Vector2f bounds;  // far corner of the field; the near one is (0, 0)
};
