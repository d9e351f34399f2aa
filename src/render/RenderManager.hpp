#pragma once

#include "render/SpriteBatch.hpp"

#include <memory>
#include <vector>

namespace sf {
class RenderTarget;
}
class RenderComponent;

// Every render component, sorted by layer; draws those of active objects.
// Consecutive sprites and tiles with one texture are drawn as one batch; the
// picture is the same as drawing each on its own, in list order.
class RenderManager {
public:
    static RenderManager* instance();

    // Appends and re-sorts by layer; components on one layer keep the order
    // they were added in (the map's layers rely on it).
    void add(std::shared_ptr<RenderComponent> component);
    // Releases the object of every component (see GameObject::release) and
    // empties the list.
    void clear();
    void draw(sf::RenderTarget& window);

    std::vector<std::shared_ptr<RenderComponent>> renderComponents;

private:
    RenderManager();

    SpriteBatch batch;
};
