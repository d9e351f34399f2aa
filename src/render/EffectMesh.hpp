#pragma once

#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <vector>

namespace sf {
class RenderTarget;
}

// Untextured triangles for the effects (particles, rings, glows, flames),
// rebuilt every frame. The room is taken once, at construction; what does not
// fit is left out, so a frame never allocates.
class EffectMesh {
public:
    // Room for `triangles` triangles.
    explicit EffectMesh(std::size_t triangles);

    void clear() { vertices.clear(); }
    bool empty() const { return vertices.empty(); }
    std::size_t size() const { return vertices.size(); }
    std::size_t capacity() const { return vertices.capacity(); }

    void addTriangle(const sf::Vertex& a, const sf::Vertex& b, const sf::Vertex& c);
    // A square of half-size `half` about `centre`, turned by `degrees`.
    void addSquare(sf::Vector2f centre, float half, float degrees, sf::Color color);
    // A disc that fades from `inner` at the centre to `outer` at `radius`.
    void addGlow(sf::Vector2f centre, float radius, sf::Color inner, sf::Color outer, int segments);
    // Part of a ring between two radii: from `startFraction` of a turn
    // (0 is straight up, growing clockwise) over `fraction` of a turn.
    void addArc(sf::Vector2f centre, float innerRadius, float outerRadius, float startFraction, float fraction,
                sf::Color color, int segments);

    void draw(sf::RenderTarget& target, const sf::BlendMode& blend) const;

    // `color` with its alpha set to `alpha`, clamped to 0..255.
    static sf::Color withAlpha(sf::Color color, float alpha);

private:
    std::vector<sf::Vertex> vertices;
};
