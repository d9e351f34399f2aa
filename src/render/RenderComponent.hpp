#pragma once

#include "objects/Component.hpp"

#include <SFML/Graphics/Color.hpp>

namespace sf {
class RenderWindow;
class RenderTarget;
}  // namespace sf
class SpriteBatch;
class LayerCache;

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
    // Draws the component as the first thing of a frame, in place of
    // clearing the target to `clear`, when its picture covers the whole
    // target (through the cache); false, with nothing drawn, otherwise. The
    // default never covers.
    virtual bool drawCovering(LayerCache& cache, sf::RenderTarget& target, sf::Color clear);

    const int layer;  // fixed: the draw list is kept sorted by it
};
