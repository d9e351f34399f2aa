#pragma once

#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <functional>
#include <memory>

class RigidBodyComponent;

// Stands in for the player controller in headless scenes: every update it
// pushes script(elapsed) * moveForce into the body's step forces, where the
// controller would push its direction. elapsed counts the seconds this
// component has been updated (so it stands still while the player is dead).
class ScriptedMover : public Component {
public:
    using Script = std::function<sf::Vector2f(float elapsed)>;

    ScriptedMover(std::shared_ptr<GameObject> gameObject, Script script);

    bool init() override;
    void update(float deltaTime) override;

    Script script;
    float moveForce = 500.f;
    float elapsed = 0.f;
    std::shared_ptr<RigidBodyComponent> rigidBody;
};
