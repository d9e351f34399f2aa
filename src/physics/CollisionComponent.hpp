#pragma once

#include "objects/Component.hpp"

#include <SFML/System/Vector2.hpp>

#include <memory>

class RigidBodyComponent;

// A collider attached to a body. A muted collider is tested but produces
// neither a contact nor a callback.
class CollisionComponent : public Component {
public:
    CollisionComponent(bool muted, std::shared_ptr<GameObject> gameObject, std::shared_ptr<RigidBodyComponent> body);

    // Places the collider at point + offset.
    virtual void setPosition(sf::Vector2f point) = 0;
    // Moves the collider by delta.
    virtual void move(sf::Vector2f delta) = 0;
    // Lets go of the body, which holds this collider.
    void release() override;

    // The concrete shape, set by the subclass constructor, so the physics
    // step can pick its test without casting every pair.
    enum class Shape : unsigned char { Other, Box, Circle };

    std::shared_ptr<RigidBodyComponent> body;
    sf::Vector2f offset;
    bool muted;
    Shape shape = Shape::Other;
};
