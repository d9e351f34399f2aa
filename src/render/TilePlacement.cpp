#include "render/TilePlacement.hpp"

#include "assets/tmx/TmxMap.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transform.hpp>

#include <cmath>
#include <cstdlib>

namespace {
// Quarter turns exactly, as Tiled's painter does; other angles through SFML's
// rotation.
sf::Vector2f turned(sf::Vector2f point, float degrees)
{
    const float whole = std::fmod(degrees, 360.f);
    const float angle = whole < 0.f ? whole + 360.f : whole;
    if (angle == 90.f)
        return {-point.y, point.x};
    if (angle == 180.f)
        return {-point.x, -point.y};
    if (angle == 270.f)
        return {point.y, -point.x};
    return sf::Transform().rotate(degrees).transformPoint(point);
}
}  // namespace

void TilePlacement::place(sf::Sprite& tile) const
{
    const sf::IntRect rect = tile.getTextureRect();
    const sf::Vector2f image(static_cast<float>(std::abs(rect.width)), static_cast<float>(std::abs(rect.height)));
    const bool diagonal = (flips & tmxFlipDiagonal) != 0;
    const bool horizontal = (flips & tmxFlipHorizontal) != 0;
    const bool vertical = (flips & tmxFlipVertical) != 0;
    const sf::Vector2f stretch(image.x > 0.f ? size.x / image.x : 1.f, image.y > 0.f ? size.y / image.y : 1.f);
    const sf::Vector2f shift(tileOffset.x * stretch.x, tileOffset.y * stretch.y);

    if (!diagonal && !horizontal && !vertical && rotation == 0.f && size == image) {
        tile.setOrigin(0.f, 0.f);
        tile.setRotation(0.f);
        tile.setScale(1.f, 1.f);
        tile.setPosition(anchor.x + shift.x, anchor.y - size.y + shift.y);
        return;
    }

    // The centre of the drawn box, relative to the anchor, before turning.
    sf::Vector2f centre(size.x / 2.f + shift.x, size.y / 2.f - size.y + shift.y);
    float turn = 0.f;
    bool mirrorX = horizontal;
    bool mirrorY = vertical;
    if (diagonal) {
        // The swap of axes is a quarter turn combined with a mirror: after the
        // turn the horizontal and vertical flips act on the source's y and x.
        turn = 90.f;
        mirrorX = vertical;
        mirrorY = !horizontal;
        // The swapped box keeps its bottom-left corner on the anchor.
        const float halfDifference = size.y / 2.f - size.x / 2.f;
        centre += sf::Vector2f(halfDifference, halfDifference);
    }
    if (rotation != 0.f)
        centre = turned(centre, rotation);
    tile.setOrigin(image.x / 2.f, image.y / 2.f);
    tile.setRotation(rotation + turn);
    tile.setScale(mirrorX ? -stretch.x : stretch.x, mirrorY ? -stretch.y : stretch.y);
    tile.setPosition(anchor + centre);
}
