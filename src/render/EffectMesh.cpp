/*
 * Collects coloured triangles in one vertex list and draws them in a single call with the chosen
 * blend mode. Squares, glows and arcs are all cut into triangles that pass through addTriangle,
 * where the limit on room is kept. Triangles are drawn in the order they were added.
 */
#include "render/EffectMesh.hpp"

#include "core/MathConstants.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The point `radius` from `centre` at `fraction` of a turn clockwise from up.
sf::Vector2f onCircle(sf::Vector2f centre, float radius, float fraction)
{
    // Screen y grows downwards, hence the minus on the cosine: fraction 0 gives the top, 0.25 the
    // rightmost point.
    const float angle = fraction * twoPi;
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

}  // namespace

EffectMesh::EffectMesh(std::size_t triangles)
{
    vertices.reserve(triangles * 3);
}

void EffectMesh::addTriangle(const sf::Vertex& a, const sf::Vertex& b, const sf::Vertex& c)
{
    // The reserved capacity is the limit, and a triangle is dropped whole, so the list stays a
    // multiple of three; a shape at the limit may be drawn in part.
    if (vertices.size() + 3 > vertices.capacity())
        return;
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

void EffectMesh::addSquare(sf::Vector2f centre, float half, float degrees, sf::Color color)
{
    const float angle = degrees * twoPi / 360.f;
    // Corner offsets: (half, half) turned by the angle, and its perpendicular.
    const float c = std::cos(angle) * half;
    const float s = std::sin(angle) * half;
    // With half 2 and 0 degrees, a is (2, 2) and b is (-2, 2); negating both gives the opposite
    // corners.
    const sf::Vector2f a(c - s, s + c);
    const sf::Vector2f b(-s - c, c - s);
    const sf::Vertex p0(centre + a, color);
    const sf::Vertex p1(centre + b, color);
    const sf::Vertex p2(centre - a, color);
    const sf::Vertex p3(centre - b, color);
    addTriangle(p0, p1, p2);
    addTriangle(p0, p2, p3);
}

void EffectMesh::addGlow(sf::Vector2f centre, float radius, sf::Color inner, sf::Color outer, int segments)
{
    const sf::Vertex middle(centre, inner);
    for (int i = 0; i < segments; ++i) {
        // Neighbouring slices compute their shared rim point from the same index, so no gap opens
        // between them. Zero or fewer segments add nothing.
        const float from = static_cast<float>(i) / static_cast<float>(segments);
        const float to = static_cast<float>(i + 1) / static_cast<float>(segments);
        addTriangle(middle, sf::Vertex(onCircle(centre, radius, from), outer),
                    sf::Vertex(onCircle(centre, radius, to), outer));
    }
}

void EffectMesh::addArc(sf::Vector2f centre, float innerRadius, float outerRadius, float startFraction, float fraction,
                        sf::Color color, int segments)
{
    if (fraction <= 0.f || segments <= 0)
        return;
    for (int i = 0; i < segments; ++i) {
        const float from = startFraction + fraction * static_cast<float>(i) / static_cast<float>(segments);
        const float to = startFraction + fraction * static_cast<float>(i + 1) / static_cast<float>(segments);
        const sf::Vertex innerFrom(onCircle(centre, innerRadius, from), color);
        const sf::Vertex outerFrom(onCircle(centre, outerRadius, from), color);
        const sf::Vertex innerTo(onCircle(centre, innerRadius, to), color);
        const sf::Vertex outerTo(onCircle(centre, outerRadius, to), color);
        // Each segment is a four-cornered piece split along innerFrom to outerTo, so an arc takes
        // twice as many triangles as segments.
        addTriangle(innerFrom, outerFrom, outerTo);
        addTriangle(innerFrom, outerTo, innerTo);
    }
}

void EffectMesh::draw(sf::RenderTarget& target, const sf::BlendMode& blend) const
{
    if (vertices.empty())
        return;
    target.draw(vertices.data(), vertices.size(), sf::Triangles, sf::RenderStates(blend));
}

sf::Color EffectMesh::withAlpha(sf::Color color, float alpha)
{
    // Clamped before the cast, since converting an out-of-range float to an integer is undefined;
    // fractions are cut off, so 254.9 becomes 254.
    color.a = static_cast<sf::Uint8>(std::clamp(alpha, 0.f, 255.f));
    return color;
}
