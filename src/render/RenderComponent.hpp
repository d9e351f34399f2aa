#pragma once

#include "objects/Component.hpp"

namespace sf {
class RenderWindow;
class RenderTarget;
}  // namespace sf
class SpriteBatch;

// A drawable part of an object, drawn in ascending layer order.
class RenderComponent : public Component {
public:
    RenderComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Draws the component on its own.
    virtual void draw(sf::RenderTarget& window) = 0;
    // Draws the component as part of the draw list: what can join the batch's
    // run is added to it, anything else flushes the run first. The default
    // flushes and draws; an override must give the same picture as draw.
    virtual void addTo(SpriteBatch& batch, sf::RenderTarget& window);

    int layer;
};
