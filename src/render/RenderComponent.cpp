/*
 * Fallbacks for components that neither join a batch nor stand in for the clear.
 */
#include "render/RenderComponent.hpp"

#include "render/SpriteBatch.hpp"

#include <utility>

RenderComponent::RenderComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , layer(layer)
{
}

void RenderComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    // Sprites batched earlier belong underneath, so they go out first.
    batch.flush(window);
    draw(window);
}

bool RenderComponent::drawCovering(LayerCache&, sf::RenderTarget&, sf::Color)
{
    return false;
}
