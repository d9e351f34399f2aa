/*
 * Walks RenderManager's component list and issues the SFML draws itself, choosing how by each
 * component's exact type.
 */
#include "support/ReferenceDrawing.hpp"

#include "objects/GameObject.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <typeinfo>

void drawEachSprite(sf::RenderTarget& target)
{
    for (const auto& entry : RenderManager::instance()->renderComponents) {
        RenderComponent& component = *entry;
        if (!component.gameObject->isActive())
            continue;
        // typeid matches the exact class only, so a class derived from SpriteComponent or
        // LayerComponent goes to the last branch and draws itself.
        if (typeid(component) == typeid(SpriteComponent)) {
            const auto& sprite = static_cast<SpriteComponent&>(component).sprite;
            // A sprite component may hold no sprite yet.
            if (sprite)
                target.draw(*sprite);
        } else if (typeid(component) == typeid(LayerComponent)) {
            for (const auto& tile : static_cast<LayerComponent&>(component).tiles)
                target.draw(*tile);
        } else {
            component.draw(target);
        }
    }
}
