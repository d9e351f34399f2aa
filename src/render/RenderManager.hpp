#pragma once

#include <memory>
#include <vector>

namespace sf {
class RenderTarget;
}
class RenderComponent;

// Every render component, sorted by layer; draws those of active objects.
class RenderManager {
public:
    static RenderManager* instance();

    // Appends and re-sorts by layer (not stable).
    void add(std::shared_ptr<RenderComponent> component);
    void draw(sf::RenderTarget& window);

    std::vector<std::shared_ptr<RenderComponent>> renderComponents;

private:
    RenderManager();
};
