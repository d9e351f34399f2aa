#include "ui/Texture.hpp"

#include "ui/ImageDecoder.hpp"

namespace ui {

bool Texture::load(const std::string& file, bool smooth)
{
    sf::Image image;
    std::string error;
    if (!decodeImage(file, image, error)) {
        m_loaded = false;
        m_error = error;
        return false;
    }
    if (!loadFromImage(image, smooth)) {
        m_error = "image \"" + file + "\" cannot be uploaded as a texture";
        return false;
    }
    return true;
}

bool Texture::loadFromImage(const sf::Image& image, bool smooth)
{
    m_loaded = image.getSize().x > 0 && image.getSize().y > 0 && m_texture.loadFromImage(image);
    if (!m_loaded) {
        m_error = "image cannot be uploaded as a texture";
        return false;
    }
    m_texture.setSmooth(smooth);
    m_error.clear();
    return true;
}

}  // namespace ui
