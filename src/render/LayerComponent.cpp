#include "render/LayerComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <utility>

LayerComponent::LayerComponent(int layer, std::shared_ptr<GameObject> gameObject,
                               std::vector<std::shared_ptr<sf::Sprite>> tiles)
    : RenderComponent(layer, std::move(gameObject))
    , tiles(std::move(tiles))
{
}

void LayerComponent::draw(sf::RenderTarget& window)
{
    for (const auto& tile : tiles)
        window.draw(*tile);
}
