/*
 * Averages the sufficiently opaque pixels inside the sprite's texture rectangle into a body
 * colour, then blends that towards white for the light one. Where there is nothing to average, the
 * default colours are returned.
 */
#include "gameplay/effects/ShipColours.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// Pixels at least this opaque count as the ship's own.
constexpr std::uint8_t opaque = 200;
// How far `light` goes from the body colour towards white.
constexpr float lighten = 0.55f;

// The added 0.5 makes the truncating cast round to nearest: 100 towards 255 at 0.55 is 185.25,
// which gives 185.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float share)
{
    return static_cast<std::uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - from) * share + 0.5f);
}

}  // namespace

ShipColours ShipColours::of(const sf::Sprite& sprite)
{
    ShipColours colours;
    const sf::Texture* texture = sprite.getTexture();
    if (!texture || texture->getSize().x == 0 || texture->getSize().y == 0)
        return colours;

    const sf::Image image = texture->copyToImage();
    const sf::Vector2u size = image.getSize();
    const sf::IntRect rect = sprite.getTextureRect();
    // A mirrored sprite has a negative width or height, so the smaller edge is the start: left 32
    // with width -32 reads columns 0 to 31. Clamping to the image keeps getPixel within bounds.
    const unsigned left = static_cast<unsigned>(std::max(0, std::min(rect.left, rect.left + rect.width)));
    const unsigned top = static_cast<unsigned>(std::max(0, std::min(rect.top, rect.top + rect.height)));
    const unsigned right = std::min(size.x, left + static_cast<unsigned>(std::abs(rect.width)));
    const unsigned bottom = std::min(size.y, top + static_cast<unsigned>(std::abs(rect.height)));

    unsigned long sum[3] = {0, 0, 0};
    unsigned long count = 0;
    for (unsigned y = top; y < bottom; ++y) {
        for (unsigned x = left; x < right; ++x) {
            const sf::Color pixel = image.getPixel(x, y);
            if (pixel.a < opaque)
                continue;
            sum[0] += pixel.r;
            sum[1] += pixel.g;
            sum[2] += pixel.b;
            ++count;
        }
    }
    // A fully transparent rectangle would otherwise divide by zero below.
    if (count == 0)
        return colours;
    colours.body = sf::Color(static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                             static_cast<std::uint8_t>(sum[2] / count));
    colours.light = sf::Color(mix(colours.body.r, 255, lighten), mix(colours.body.g, 255, lighten),
                              mix(colours.body.b, 255, lighten));
    return colours;
}
