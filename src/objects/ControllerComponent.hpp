#pragma once

#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <memory>

class RigidBodyComponent;

// Base of the behaviour components. A controller that moves its object binds
// `rigidBody` to the owner's body in its own init.
class ControllerComponent : public Component {
public:
    ControllerComponent(std::shared_ptr<GameObject> gameObject, sf::Vector2f direction, float speed);

    void update(float deltaTime) override = 0;

    std::shared_ptr<RigidBodyComponent> rigidBody;
    sf::Vector2f direction;
    float speed;
};
