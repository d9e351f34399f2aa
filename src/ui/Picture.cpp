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
    m_texture = std::move(texture);
    m_dirty = true;
    setAutoSize(m_texture ? sf::Vector2f(m_texture->getImageSize()) : sf::Vector2f());
}

void Picture::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    if (!m_texture || !m_texture->isLoaded())
        return;
    if (m_dirty) {
        m_dirty = false;
        const sf::Vector2u imageSize = m_texture->getImageSize();
        m_sprite.setTexture(m_texture->getTexture(), true);
        m_sprite.setScale(getSize().x / static_cast<float>(imageSize.x), getSize().y / static_cast<float>(imageSize.y));
    }
    target.draw(m_sprite, states);
}

}  // namespace ui
