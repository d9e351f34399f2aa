#include "render/SpriteBatch.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transform.hpp>

#include <cstdlib>

void SpriteBatch::add(const sf::Sprite& sprite, sf::RenderTarget& target)
{
    const sf::Texture* spriteTexture = sprite.getTexture();
    if (!spriteTexture)
        return;
    if (spriteTexture != texture)
        flush(target);
    texture = spriteTexture;
    if (count == 0)
        first = &sprite;
    ++count;

    // The quad as sf::Sprite builds it from its texture rectangle.
    const sf::IntRect rect = sprite.getTextureRect();
    const float width = static_cast<float>(std::abs(rect.width));
    const float height = static_cast<float>(std::abs(rect.height));
    const float left = static_cast<float>(rect.left);
    const float right = left + static_cast<float>(rect.width);
    const float top = static_cast<float>(rect.top);
    const float bottom = top + static_cast<float>(rect.height);

    // A lone sprite is drawn with the identity combined with its transform;
    // combining the same way keeps every bit of the corners.
    sf::Transform transform = sf::Transform::Identity;
    transform *= sprite.getTransform();
    const sf::Color color = sprite.getColor();
    const sf::Vertex corner[4] = {
        sf::Vertex(transform.transformPoint(0.f, 0.f), color, sf::Vector2f(left, top)),
        sf::Vertex(transform.transformPoint(0.f, height), color, sf::Vector2f(left, bottom)),
        sf::Vertex(transform.transformPoint(width, 0.f), color, sf::Vector2f(right, top)),
        sf::Vertex(transform.transformPoint(width, height), color, sf::Vector2f(right, bottom)),
    };
    // The two triangles of the sprite's strip, in the strip's own vertex order.
    vertices.push_back(corner[0]);
    vertices.push_back(corner[1]);
    vertices.push_back(corner[2]);
    vertices.push_back(corner[2]);
    vertices.push_back(corner[1]);
    vertices.push_back(corner[3]);
}

void SpriteBatch::flush(sf::RenderTarget& target)
{
    if (count == 1)
        target.draw(*first);
    else if (count > 1)
        target.draw(vertices.data(), vertices.size(), sf::Triangles, sf::RenderStates(texture));
    vertices.clear();
    count = 0;
    first = nullptr;
    texture = nullptr;
}
