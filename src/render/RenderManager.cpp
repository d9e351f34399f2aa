#include "render/RenderManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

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
    // After every component of its layer or below, so on one layer what was
    // added first is drawn first (a ship's effects are added before its
    // sprite, to lie under it). The list stays sorted, so one search places
    // it; a map of thousands of tiles and bullets loads without a sort per add.
    const auto place = std::upper_bound(
        renderComponents.begin(), renderComponents.end(), component->layer,
        [](int layer, const std::shared_ptr<RenderComponent>& entry) { return layer < entry->layer; });
    renderComponents.insert(place, std::move(component));
}

void RenderManager::clear()
{
    for (const auto& component : renderComponents)
        component->gameObject->release();
    renderComponents.clear();
    baseLayer.clear();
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
    drawFrom(renderComponents.begin(), window);
}

void RenderManager::drawScene(sf::RenderTarget& target, sf::Color clear)
{
    Entry first = renderComponents.begin();
    while (first != renderComponents.end() && !(*first)->gameObject->isActive())
        ++first;
    if (first != renderComponents.end() && (*first)->drawCovering(baseLayer, target, clear)) {
        drawFrom(first + 1, target);
        return;
    }
    target.clear(clear);
    drawFrom(first, target);
}

void RenderManager::drawFrom(Entry entry, sf::RenderTarget& target)
{
    for (; entry != renderComponents.end(); ++entry) {
        RenderComponent& component = **entry;
        if (component.gameObject->isActive())
            component.addTo(batch, target);
    }
    batch.flush(target);
}
