/*
 * Steps the tile animations by elapsed time and draws the tiles through a sprite batch. A frame
 * change is written into the shared sprites themselves, so drawing just reads the sprites and
 * needs to know nothing of animations.
 */
#include "render/LayerComponent.hpp"

#include "render/LayerCache.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <utility>

namespace {
constexpr float millisecondsPerSecond = 1000.f;
}

LayerComponent::LayerComponent(int layer, std::shared_ptr<GameObject> gameObject,
                               std::vector<std::shared_ptr<sf::Sprite>> tiles)
    : RenderComponent(layer, std::move(gameObject))
    , tiles(std::move(tiles))
{
}

void LayerComponent::update(float deltaTime)
{
    if (!animations.empty())
        advance(deltaTime * millisecondsPerSecond);
}

void LayerComponent::advance(float milliseconds)
{
    bool changed = false;
    for (Animation& animation : animations) {
        animation.unused += milliseconds;
        const std::size_t before = animation.frame;
        // With frames of 100 ms, 250 ms unused leaves two frames and keeps 50; exactly 100 leaves
        // none. The test for a duration above 0 also keeps a zero-length frame from looping
        // forever.
        while (animation.frames[animation.frame].duration > 0.f
               && animation.unused > animation.frames[animation.frame].duration) {
            animation.unused -= animation.frames[animation.frame].duration;
            animation.frame = (animation.frame + 1) % animation.frames.size();
        }
        // Compared with the starting frame, so a step that runs through a whole cycle back to it
        // counts as no change.
        changed = changed || animation.frame != before;
    }
    if (!changed)
        return;
    for (const AnimatedTile& animated : animatedTiles)
        show(animated);
}

void LayerComponent::show(const AnimatedTile& animated)
{
    sf::Sprite& sprite = *tiles[animated.tile];
    const Animation& animation = animations[animated.animation];
    const Frame& frame = animation.frames[animation.frame];
    sprite.setTexture(*frame.texture);
    // setTexture keeps the old rectangle, so the new cut is set as well, and both before the
    // placement is applied to the sprite.
    sprite.setTextureRect(frame.rect);
    animated.placement.place(sprite);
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

bool LayerComponent::drawCovering(LayerCache& cache, sf::RenderTarget& target, sf::Color clear)
{
    // The animation test comes first, so an animated layer leaves the cache untouched.
    return animations.empty() && cache.drawCovering(*this, tiles, target, clear);
}
