#include "ui/Texture.hpp"

#include "assets/ImageDecoder.hpp"

namespace ui {

bool Texture::load(const std::string& file, bool smooth)
{
    sf::Image image;
    std::string error;
    if (!decodeImage(file, image, error)) {
        loaded = false;
        this->error = error;
        return false;
    }
    if (!loadFromImage(image, smooth)) {
        this->error = "image \"" + file + "\" cannot be uploaded as a texture";
        return false;
    }
    return true;
}

bool Texture::loadFromImage(const sf::Image& image, bool smooth)
{
    loaded = image.getSize().x > 0 && image.getSize().y > 0 && texture.loadFromImage(image);
    if (!loaded) {
        error = "image cannot be uploaded as a texture";
        return false;
    }
    texture.setSmooth(smooth);
    error.clear();
    return true;
}

}  // namespace ui
