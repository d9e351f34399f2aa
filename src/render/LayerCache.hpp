#pragma once

#include "render/PictureBlit.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <memory>
#include <vector>

namespace sf {
class RenderTarget;
class Sprite;
class Texture;
}  // namespace sf
class RenderComponent;

// The picture of a layer that covers the whole target, kept in a texture and
// drawn as one quad in place of the clear and the layer's tiles.
//
// Drawn into a texture cleared to the frame's clear colour with alpha 0, a
// layer gives every pixel the colour it gives on the freshly cleared target:
// blending reads the colour below, the same in both. Only the alpha differs
// where the layer lets the clear show, so the cache is used only when every
// pixel of it came out opaque; then it is the target's picture exactly, and is
// copied without blending: by a framebuffer blit where the driver has them,
// which copies pixels without running a fragment program over the screen,
// else as a quad. Anything less (translucent or missing tiles, a letterboxed
// view) is drawn the usual way.
//
// The picture is rendered again when a tile changes (texture, cut, colour,
// transform or the list itself), the target's size or view changes, or the
// clear colour does: the tiles' state is compared with a copy every frame.
// The frame of a change is drawn the usual way and the picture made on the
// next one whose tiles are the same: the frame that opens a match is also the
// one whose driver still holds the screen before it (a full-screen picture it
// gives back only once it has drawn something else), and both at once would
// be the peak of the game's memory.
class LayerCache {
public:
    // Draws `layer` from the cache when its picture, as drawLayer would give it
    // on a target cleared to `clear`, covers `target`; false (nothing drawn)
    // otherwise.
    bool drawCovering(RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                      sf::RenderTarget& target, sf::Color clear);
    // Forgets the picture (and its memory).
    void clear();

private:
    struct TileState {
        const sf::Sprite* sprite;
        const sf::Texture* texture;
        sf::IntRect rect;
        sf::Color colour;
        std::array<float, 16> transform;
        bool operator==(const TileState& other) const;
    };
    static TileState stateOf(const sf::Sprite& sprite);
    bool current(const RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                 const sf::RenderTarget& target, sf::Color clear) const;
    // Keeps what the picture is to show and lets go of the old one's blit;
    // the picture is drawn on the next frame that finds it current.
    void record(const RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                const sf::RenderTarget& target, sf::Color clear);
    void render(RenderComponent& layer, const sf::RenderTarget& target);

    // The layer is drawn into `picture`, the one full-screen texture held;
    // where blits work (`prepared`) a covering one is blitted from it by
    // `copy`, else drawn as a quad.
    std::unique_ptr<sf::RenderTexture> picture;
    bool prepared = false;
    PictureBlit copy;
    bool stale = false;  // recorded, not yet drawn
    bool covers = false;
    const RenderComponent* cachedLayer = nullptr;
    std::vector<TileState> tileStates;
    sf::Vector2u targetSize;
    std::array<float, 16> viewTransform{};
    sf::FloatRect viewport;
    sf::Color clearColour;
};
