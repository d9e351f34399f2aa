#pragma once

#include "physics/CollisionComponent.hpp"

// Axis-aligned box spanning [position, position + size]. Starts centred on its
// object; every later placement puts its top-left corner on the object.
class BoxCollisionComponent : public CollisionComponent {
public:
    BoxCollisionComponent(bool muted, float width, float height, std::shared_ptr<GameObject> gameObject,
                          std::shared_ptr<RigidBodyComponent> body);

    void setPosition(sf::Vector2f point) override;
    void move(sf::Vector2f delta) override;

    sf::Vector2f position;
    sf::Vector2f size;
};
