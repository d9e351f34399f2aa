#include "render/RenderManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderComponent.hpp"
#include "render/SpriteComponent.hpp"

#include <algorithm>
#include <typeinfo>
#include <utility>

RenderManager* RenderManager::instance()
{
    static RenderManager manager;
    return &manager;
}

RenderManager::RenderManager()
{
    Debug::log<RenderManager>("Constructed", LogLevel::Info);
}

void RenderManager::add(std::shared_ptr<RenderComponent> component)
{
    renderComponents.push_back(std::move(component));
    std::sort(renderComponents.begin(), renderComponents.end(),
              [](const auto& a, const auto& b) { return a->layer < b->layer; });
}

void RenderManager::draw(sf::RenderTarget& window)
{
    // Only the exact classes are batched: a subclass may draw differently.
    for (const auto& entry : renderComponents) {
        RenderComponent& component = *entry;
        if (!component.gameObject->isActive())
            continue;
        const std::type_info& type = typeid(component);
        if (type == typeid(SpriteComponent)) {
            const auto& sprite = static_cast<SpriteComponent&>(component).sprite;
            if (sprite)
                batch.add(*sprite, window);
        } else if (type == typeid(LayerComponent)) {
            static_cast<LayerComponent&>(component).addTo(batch, window);
        } else {
            batch.flush(window);
            component.draw(window);
        }
    }
    batch.flush(window);
}
