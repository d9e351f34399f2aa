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
    addTo(batch, window);
    batch.flush(window);
}

void LayerComponent::addTo(SpriteBatch& target, sf::RenderTarget& window)
{
    for (const auto& tile : tiles)
        target.add(*tile, window);
}
