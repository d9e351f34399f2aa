/*
 * Scatters stars over a field once, then drifts and redraws them every frame. A star's depth is
 * not stored: it is its index modulo depths, which the constructor uses for speed, size and light
 * and draw uses again to choose the stars with a halo, so both must keep the same rule. The mesh
 * is rebuilt on each draw from the positions and clock that update advances.
 */
#include "render/StarfieldComponent.hpp"

#include "core/MathConstants.hpp"
#include "render/EffectRandom.hpp"
#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t seed = 0x5ea7f00du;
constexpr int depths = 3;
// Far, middle and near stars: drift speed (pixels per second), size and light.
constexpr float depthSpeed[depths] = {5.f, 11.f, 22.f};
constexpr float depthHalf[depths] = {0.8f, 1.2f, 1.7f};
constexpr float depthLight[depths] = {0.35f, 0.55f, 0.8f};
// The drift heads left and a little down.
const sf::Vector2f drift(-0.94f, 0.34f);

sf::Uint8 quarter(sf::Uint8 level)
{
    return static_cast<sf::Uint8>(level / 4);
}

// Brings a value back by one field size at most, which is enough because the drift per frame is
// tiny beside the field. With a size of 800, -0.2 becomes 799.8.
float wrap(float value, float size)
{
    if (value < 0.f)
        return value + size;
    if (value >= size)
        return value - size;
    return value;
}

}  // namespace

// The mesh size counts 2 for each star's square and 8 for each near star's glow: 340 + 56 * 8 =
// 788. The integer division 170 / 3 = 56 matches the number of indices with remainder 2.
StarfieldComponent::StarfieldComponent(int layer, std::shared_ptr<GameObject> gameObject, sf::Vector2f fieldSize)
    : RenderComponent(layer, std::move(gameObject))
    , fieldSize(fieldSize)
    , mesh(starCount * 2 + starCount / depths * 8)
{
    EffectRandom random(seed);
    for (std::size_t i = 0; i < starCount; ++i) {
        const int depth = static_cast<int>(i % depths);
        Star& star = stars[i];
        // Braces evaluate left to right, so x is drawn before y. The order of the draws in this
        // loop decides the whole pattern.
        star.position = {random.between(0.f, fieldSize.x), random.between(0.f, fieldSize.y)};
        star.velocity = drift * depthSpeed[depth] * random.between(0.8f, 1.2f);
        star.half = depthHalf[depth] * random.between(0.8f, 1.25f);
        star.brightness = depthLight[depth] * random.between(0.7f, 1.f);
        star.shimmer = random.between(0.08f, 0.3f);
        star.phase = random.between(0.f, twoPi);
    }
}

void StarfieldComponent::update(float deltaTime)
{
    clock += deltaTime;
    for (Star& star : stars) {
        star.position += star.velocity * deltaTime;
        star.position.x = wrap(star.position.x, fieldSize.x);
        star.position.y = wrap(star.position.y, fieldSize.y);
    }
}

void StarfieldComponent::draw(sf::RenderTarget& window)
{
    mesh.clear();
    for (std::size_t i = 0; i < starCount; ++i) {
        const Star& star = stars[i];
        // The sine moves the factor between 0.6 and 1, so a star never goes out and light stays
        // below 1, which keeps the level within a byte.
        const float light = star.brightness * (0.8f + 0.2f * std::sin(twoPi * star.shimmer * clock + star.phase));
        const sf::Uint8 level = static_cast<sf::Uint8>(255.f * light);
        // A touch of blue in the far stars.
        const sf::Color color(static_cast<sf::Uint8>(static_cast<float>(level) * 0.85f),
                              static_cast<sf::Uint8>(static_cast<float>(level) * 0.9f), level);
        mesh.addSquare(star.position, star.half, 45.f, color);
        // The near stars get a faint halo.
        if (i % depths == depths - 1)
            mesh.addGlow(star.position, star.half * 4.f,
                         sf::Color(quarter(color.r), quarter(color.g), quarter(color.b)), sf::Color::Black, 8);
    }
    mesh.draw(window, sf::BlendAdd);
}

// The stars are no sprites and cannot join the run, so the sprites gathered so far are drawn first
// to stay beneath them.
void StarfieldComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
