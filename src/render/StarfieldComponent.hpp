#pragma once

#include "render/EffectMesh.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/System/Vector2.hpp>

#include <array>
#include <cstddef>

// Stars drifting slowly across the main menu in three depths, brightening
// what lies under them (added light), so they show on the dark sky and
// vanish over the bright title. Their shimmer takes several seconds.
class StarfieldComponent : public RenderComponent {
public:
    static constexpr std::size_t starCount = 170;

    // The stars are scattered over a field of `fieldSize` pixels and wrap
    // around its edges.
    StarfieldComponent(int layer, std::shared_ptr<GameObject> gameObject, sf::Vector2f fieldSize);

    void update(float deltaTime) override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    sf::Vector2f starPosition(std::size_t index) const { return stars[index].position; }

private:
    struct Star {
        sf::Vector2f position;
        sf::Vector2f velocity;  // pixels per second
        float half;             // pixels
        float brightness;       // 0..1
        float shimmer;          // shimmers per second, well below one
        float phase;            // radians
    };

    sf::Vector2f fieldSize;
    float clock = 0.f;
    std::array<Star, starCount> stars;
    EffectMesh mesh;
};
