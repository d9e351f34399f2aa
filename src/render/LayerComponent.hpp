#pragma once

#include "render/RenderComponent.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <memory>
#include <vector>

// Draws the tiles of one map layer, already positioned and cut by the loader.
class LayerComponent : public RenderComponent {
public:
    LayerComponent(int layer, std::shared_ptr<GameObject> gameObject, std::vector<std::shared_ptr<sf::Sprite>> tiles);

    void draw(sf::RenderTarget& window) override;

    std::vector<std::shared_ptr<sf::Sprite>> tiles;
};
