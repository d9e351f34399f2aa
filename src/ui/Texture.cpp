/*
 * Uploads an image as a texture; an empty image or a failed upload leaves it marked unloaded, with
 * an error text.
 */
#include "ui/Texture.hpp"

namespace ui {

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
