/*
 * Shows a shared texture scaled to the widget's size. A new texture or size only marks the sprite
 * stale, and draw sets it up again once there is a loaded texture to show.
 */
#include "ui/Picture.hpp"

namespace ui {

Picture::Ptr Picture::create(std::shared_ptr<Texture> texture)
{
    Ptr picture(new Picture());
    picture->setTexture(std::move(texture));
    return picture;
}

Picture::Picture()
{
    setAcceptsMouse(false);
}

void Picture::setTexture(std::shared_ptr<Texture> texture)
{
    this->texture = std::move(texture);
    // Set here because a texture of the same size as the last one triggers no sizeChanged.
    dirty = true;
    setAutoSize(this->texture ? sf::Vector2f(this->texture->getImageSize()) : sf::Vector2f());
}

void Picture::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    // Also keeps the scale below from dividing by zero, since an unloaded texture reports size 0 x
    // 0.
    if (!texture || !texture->isLoaded())
        return;
    if (dirty) {
        dirty = false;
        const sf::Vector2u imageSize = texture->getImageSize();
        sprite.setTexture(texture->getTexture(), true);
        sprite.setScale(getSize().x / static_cast<float>(imageSize.x), getSize().y / static_cast<float>(imageSize.y));
    }
    target.draw(sprite, states);
}

}  // namespace ui
