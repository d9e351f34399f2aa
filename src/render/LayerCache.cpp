/*
 * Compares the layer, its tiles, the target and the view with a recorded copy, and offers the
 * stored picture only while they match. A mismatch is recorded and refused for that call; the next
 * call that matches renders the picture, checks its alpha and, if it is opaque, already draws from
 * it. The flags stale and covers carry this between calls, so a picture that failed the check is
 * refused without another read-back until something changes.
 */
#include "render/LayerCache.hpp"

#include "render/RenderComponent.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/OpenGL.hpp>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::array<float, 16> matrixOf(const sf::Transform& transform)
{
    std::array<float, 16> out{};
    // getMatrix points into the transform itself, which may be a temporary of the caller, so the
    // 16 floats are copied out; as an array they also compare by value.
    std::memcpy(out.data(), transform.getMatrix(), sizeof(float) * out.size());
    return out;
}

// Read back in strips of rows: copyToImage would hold the whole picture
// two or three times over for a moment, tens of megabytes at the peak.
bool everyPixelOpaque(sf::RenderTexture& picture)
{
    constexpr unsigned stripRows = 32;
    const sf::Vector2u size = picture.getSize();
    if (size.x == 0 || size.y == 0 || !picture.setActive(true))
        return false;
    std::vector<sf::Uint8> strip(static_cast<std::size_t>(size.x) * stripRows * 4);
    bool opaque = true;
    for (unsigned row = 0; row < size.y && opaque; row += stripRows) {
        // The last strip may be shorter: at 1080 rows it starts at row 1056 and holds 24.
        const unsigned rows = std::min(stripRows, size.y - row);
        glReadPixels(0, static_cast<GLint>(row), static_cast<GLsizei>(size.x), static_cast<GLsizei>(rows), GL_RGBA,
                     GL_UNSIGNED_BYTE, strip.data());
        const std::size_t count = static_cast<std::size_t>(size.x) * rows;
        for (std::size_t i = 0; i < count; ++i) {
            // Byte 3 of each RGBA pixel is its alpha. The picture was cleared to alpha 0, so a
            // pixel no tile touched fails here too.
            if (strip[i * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    picture.setActive(false);
    return opaque;
}

}  // namespace

bool LayerCache::TileState::operator==(const TileState& other) const
{
    return sprite == other.sprite && texture == other.texture && rect == other.rect && colour == other.colour
        && transform == other.transform;
}

LayerCache::TileState LayerCache::stateOf(const sf::Sprite& sprite)
{
    return TileState{&sprite, sprite.getTexture(), sprite.getTextureRect(), sprite.getColor(),
                     matrixOf(sprite.getTransform())};
}

bool LayerCache::drawCovering(RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                              sf::RenderTarget& target, sf::Color clear)
{
    if (!current(layer, tiles, target, clear)) {
        record(layer, tiles, target, clear);
        return false;
    }
    if (stale)
        render(layer, target);
    if (!covers)
        return false;
    // Once taken, the picture's rows are turned over and the quad below would show it upside down.
    // A blit that fails therefore returns false, which leaves the drawing to the caller.
    if (copy.holds())
        return copy.drawOnto(target);
    // One texel to one pixel: the picture was made in the target's pixels.
    const sf::View view = target.getView();
    // The caller's view is put back afterwards, because the components drawn next rely on it.
    target.setView(target.getDefaultView());
    target.draw(sf::Sprite(picture->getTexture()), sf::RenderStates(sf::BlendNone));
    target.setView(view);
    return true;
}

void LayerCache::clear()
{
    // The blit refers to the picture's texture: let go of it first.
    copy.clear();
    picture.reset();
    prepared = false;
    stale = false;
    covers = false;
    cachedLayer = nullptr;
    tileStates.clear();
    tileStates.shrink_to_fit();
}

bool LayerCache::current(const RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                         const sf::RenderTarget& target, sf::Color clear) const
{
    // The tile counts must agree before the loop below may index tileStates by the positions in
    // tiles.
    if (&layer != cachedLayer || target.getSize() != targetSize || clear != clearColour
        || tiles.size() != tileStates.size())
        return false;
    const sf::View& view = target.getView();
    if (view.getViewport() != viewport || matrixOf(view.getTransform()) != viewTransform)
        return false;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!(stateOf(*tiles[i]) == tileStates[i]))
            return false;
    }
    return true;
}

void LayerCache::record(const RenderComponent& layer, const std::vector<std::shared_ptr<sf::Sprite>>& tiles,
                        const sf::RenderTarget& target, sf::Color clear)
{
    // This address, like those in tileStates, is only compared and never followed.
    cachedLayer = &layer;
    targetSize = target.getSize();
    clearColour = clear;
    const sf::View& view = target.getView();
    viewport = view.getViewport();
    viewTransform = matrixOf(view.getTransform());
    tileStates.clear();
    for (const auto& tile : tiles)
        tileStates.push_back(stateOf(*tile));
    // The render texture itself is kept, so a change that leaves the target's size alone reuses
    // it.
    stale = true;
    covers = false;
    copy.clear();
}

void LayerCache::render(RenderComponent& layer, const sf::RenderTarget& target)
{
    // Reset before anything can fail: if the texture cannot be created, covers stays false and no
    // new attempt is made each frame, only after the next record.
    stale = false;
    if (!picture || picture->getSize() != targetSize) {
        // The old texture goes before the new one is made, so two full-screen ones are never held
        // together. record has already cleared the blit that referred to it.
        picture.reset();
        prepared = false;
        auto made = std::make_unique<sf::RenderTexture>();
        if (!made->create(targetSize.x, targetSize.y))
            return;
        picture = std::move(made);
        // Has to come before the drawing, since it replaces the texture's storage and loses its
        // pixels. When it fails, the picture is still usable as a quad.
        prepared = PictureBlit::prepare(*picture);
    }
    picture->setView(target.getView());
    picture->clear(sf::Color(clearColour.r, clearColour.g, clearColour.b, 0));
    layer.draw(*picture);
    // Completes the texture, which the alpha check and the blit then read.
    picture->display();
    covers = everyPixelOpaque(*picture);
    // A take that fails leaves the rows undefined: drawn the usual way until
    // something changes and the picture is drawn again.
    if (covers && prepared && !copy.take(*picture))
        covers = false;
}
