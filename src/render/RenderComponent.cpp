#include "render/RenderComponent.hpp"

#include <utility>

RenderComponent::RenderComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , layer(layer)
{
}
