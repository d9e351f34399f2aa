#pragma once

#include "render/RenderComponent.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <memory>
#include <vector>

// Draws the tiles of one map layer, already positioned and cut by the loader.
// Tiles that share a texture go out in one draw call; the vertices are built
// from the tiles as they are at every draw, so a tile that is moved, turned or
// re-cut afterwards still shows where it is.
class LayerComponent : public RenderComponent {
public:
    LayerComponent(int layer, std::shared_ptr<GameObject> gameObject, std::vector<std::shared_ptr<sf::Sprite>> tiles);

    // Draws the tiles in list order.
    void draw(sf::RenderTarget& window) override;
    // The same into a batch the caller flushes, so the tiles can join the
    // sprites drawn before and after them.
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    std::vector<std::shared_ptr<sf::Sprite>> tiles;

private:
    SpriteBatch batch;
};
