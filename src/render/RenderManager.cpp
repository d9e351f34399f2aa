#include "render/RenderManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "render/RenderComponent.hpp"

#include <algorithm>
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
    std::stable_sort(renderComponents.begin(), renderComponents.end(),
                     [](const auto& a, const auto& b) { return a->layer < b->layer; });
}

void RenderManager::clear()
{
    for (const auto& component : renderComponents)
        component->gameObject->release();
    renderComponents.clear();
}

void RenderManager::draw(sf::RenderTarget& window)
{
    for (const auto& entry : renderComponents) {
        RenderComponent& component = *entry;
        if (component.gameObject->isActive())
            component.addTo(batch, window);
    }
    batch.flush(window);
}
