#pragma once

#include "render/RenderComponent.hpp"
#include "render/SpriteBatch.hpp"
#include "render/TilePlacement.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace sf {
class Texture;
}

// Draws the sprites of one map layer (tiles, tile objects or an image),
// already positioned, cut and coloured by the loader. Sprites that share a
// texture go out in one draw call; the vertices are built from the sprites as
// they are at every draw, so a sprite that is moved, turned or re-cut
// afterwards still shows where it is.
//
// Animated tiles change their picture in update, as Tiled plays them: every
// tile showing one animation shows the same frame. Everything else stays as
// the loader left it, so a layer without animations never changes.
class LayerComponent : public RenderComponent {
public:
    struct Frame {
        const sf::Texture* texture = nullptr;  // owned by the asset registry
        sf::IntRect rect;
        float duration = 0.f;  // milliseconds; 0 holds the frame for good
    };
    struct Animation {
        std::vector<Frame> frames;  // at least one
        std::size_t frame = 0;      // the one shown
        float unused = 0.f;         // milliseconds of the frame shown so far
    };
    struct AnimatedTile {
        std::size_t tile = 0;       // index into tiles
        std::size_t animation = 0;  // index into animations
        TilePlacement placement;    // re-applied when a frame of another size comes
    };

    LayerComponent(int layer, std::shared_ptr<GameObject> gameObject, std::vector<std::shared_ptr<sf::Sprite>> tiles);

    // Advances the animations by deltaTime seconds.
    void update(float deltaTime) override;
    // Advances the animations by that many milliseconds, as Tiled does: a
    // frame is left once more than its duration has passed.
    void advance(float milliseconds);

    // Draws the tiles in list order.
    void draw(sf::RenderTarget& window) override;
    // The same into a batch the caller flushes, so the tiles can join the
    // sprites drawn before and after them.
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;
    // From the cache, when the tiles cover the target opaquely. An animated
    // layer changes too often to be worth it and is always drawn tile by tile.
    bool drawCovering(LayerCache& cache, sf::RenderTarget& target, sf::Color clear) override;

    std::vector<std::shared_ptr<sf::Sprite>> tiles;
    std::vector<Animation> animations;
    std::vector<AnimatedTile> animatedTiles;

private:
    void show(const AnimatedTile& animated);

    SpriteBatch batch;
};
