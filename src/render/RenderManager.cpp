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
    // Stable: on one layer, what was added first is drawn first (a ship's
    // effects are added before its sprite, to lie under it).
    std::stable_sort(renderComponents.begin(), renderComponents.end(),
                     [](const auto& a, const auto& b) { return a->layer < b->layer; });
}

void RenderManager::clear()
{
    for (const auto& component : renderComponents)
        component->gameObject->release();
    renderComponents.clear();
}

void RenderManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    renderComponents.erase(std::remove_if(renderComponents.begin(), renderComponents.end(),
                                          [&gone](const std::shared_ptr<RenderComponent>& component) {
                                              return gone.count(component->gameObject.get()) != 0;
                                          }),
                           renderComponents.end());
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
