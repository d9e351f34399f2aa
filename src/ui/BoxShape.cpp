/*
 * Builds a framed rectangle as ten triangles in one fixed array: the first six vertices are the
 * background, the other 24 the four strips of the frame. setGeometry places them and ends with
 * setColors, so a resized box keeps the colours it had. Background and frame have separate draw
 * calls, which lets a caller put an image or a tick between them.
 */
#include "ui/BoxShape.hpp"

#include <algorithm>

namespace ui {

namespace {

// Two triangles covering the rectangle from `a` to `b`.
void putQuad(sf::Vertex* out, sf::Vector2f a, sf::Vector2f b)
{
    out[0].position = {a.x, a.y};
    out[1].position = {b.x, a.y};
    out[2].position = {a.x, b.y};
    out[3].position = {a.x, b.y};
    out[4].position = {b.x, a.y};
    out[5].position = {b.x, b.y};
}

}  // namespace

void BoxShape::setGeometry(sf::Vector2f position, sf::Vector2f size, const Borders& borders)
{
    const sf::Vector2f end = position + size;
    // Borders wider than the box are cut so the frame never pokes outside.
    const float left = std::min(borders.left, size.x);
    // The left side takes its width first and the right gets what remains: in a box 10 wide with
    // borders of 8 and 8, left stays 8 and right becomes 2.
    const float right = std::min(borders.right, size.x - left);
    const float top = std::min(borders.top, size.y);
    const float bottom = std::min(borders.bottom, size.y - top);

    sf::Vertex* v = vertices.data();
    putQuad(v, {position.x + left, position.y + top}, {end.x - right, end.y - bottom});
    // Top and bottom span the full width and the sides just the height between them, so corners
    // are not painted twice, which would show in a translucent frame.
    putQuad(v + 6, position, {end.x, position.y + top});
    putQuad(v + 12, {position.x, end.y - bottom}, end);
    putQuad(v + 18, {position.x, position.y + top}, {position.x + left, end.y - bottom});
    putQuad(v + 24, {end.x - right, position.y + top}, {end.x, end.y - bottom});
    setColors(background, border);
}

void BoxShape::setColors(sf::Color background, sf::Color border)
{
    this->background = background;
    this->border = border;
    for (std::size_t i = 0; i < backgroundVertices; ++i)
        vertices[i].color = background;
    for (std::size_t i = backgroundVertices; i < vertices.size(); ++i)
        vertices[i].color = border;
}

void BoxShape::drawBackground(sf::RenderTarget& target, const sf::RenderStates& states) const
{
    if (background.a > 0)
        target.draw(vertices.data(), backgroundVertices, sf::Triangles, states);
}

void BoxShape::drawBorder(sf::RenderTarget& target, const sf::RenderStates& states) const
{
    if (border.a > 0)
        target.draw(vertices.data() + backgroundVertices, borderVertices, sf::Triangles, states);
}

}  // namespace ui
