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
