#include "scene/GuiTextureFile.hpp"

#include "assets/ImageDecoder.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>

bool loadGuiTexture(ui::Texture& texture, const std::string& file, std::string& error, bool smooth)
{
    sf::Image image;
    if (!decodeImage(file, image, error)) {
        texture.markFailed(error);
        return false;
    }
    if (!texture.loadFromImage(image, smooth)) {
        error = "image \"" + file + "\" cannot be uploaded as a texture";
        texture.markFailed(error);
        return false;
    }
    return true;
}
