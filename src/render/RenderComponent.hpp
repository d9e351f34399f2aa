#pragma once

#include "objects/Component.hpp"

namespace sf {
class RenderWindow;
class RenderTarget;
}  // namespace sf

// A drawable part of an object, drawn in ascending layer order.
class RenderComponent : public Component {
public:
    RenderComponent(int layer, std::shared_ptr<GameObject> gameObject);

    virtual void draw(sf::RenderTarget& window) = 0;

    int layer;
};
