#pragma once

#include "render/LayerCache.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/Color.hpp>

#include <memory>
#include <unordered_set>
#include <vector>

namespace sf {
class RenderTarget;
}
class GameObject;
class RenderComponent;

// Every render component, sorted by layer; draws those of active objects.
// Consecutive sprites and tiles with one texture are drawn as one batch; the
// picture is the same as drawing each on its own, in list order.
class RenderManager {
public:
    static RenderManager* instance();

    // Inserts after the last component of its layer or below; components on
    // one layer keep the order they were added in (the map's layers rely on
    // it). A component's layer does not change once added.
    void add(std::shared_ptr<RenderComponent> component);
    // Releases the object of every component (see GameObject::release) and
    // empties the list.
    void clear();
    // Drops the components of these objects (a map being unloaded) without
    // releasing them; the rest keep their order.
    void remove(const std::unordered_set<const GameObject*>& gone);
    // Draws the list onto what the target holds.
    void draw(sf::RenderTarget& window);
    // Clears the target to `clear` and draws the list; when the first
    // component drawn covers the whole target opaquely it is drawn from a
    // cache instead, and the clear it would hide is left out. The picture is
    // the one of clear and draw.
    void drawScene(sf::RenderTarget& target, sf::Color clear);

    std::vector<std::shared_ptr<RenderComponent>> renderComponents;

private:
    RenderManager();

    using Entry = std::vector<std::shared_ptr<RenderComponent>>::const_iterator;
    void drawFrom(Entry entry, sf::RenderTarget& target);

    SpriteBatch batch;
    LayerCache baseLayer;  // the picture of the layer that can stand in for the clear
};
